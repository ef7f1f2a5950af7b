// Expanders for a device's parameter list X(id, name, set from x, read back): the list
// gives the index enum, the names and both switches, so they cannot drift apart.
#pragma once

#define PARAMETER_ID(id, name, set, get) id,
#define PARAMETER_NAME(id, name, set, get) name,
#define PARAMETER_SET_CASE(id, name, set, get) \
    case id:                                   \
        set;                                   \
        break;
#define PARAMETER_GET_CASE(id, name, set, get) \
    case id: return get;
