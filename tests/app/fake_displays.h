// A display source described by a table: devices in system order, their modes, the work area.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/displays.h"

// Answers the display queries from rows that a test fills in. A row's position in the table is the
// system number that device() is asked for, while currentMode() finds the row by its name, so
// names should differ within a table.
struct FakeDevice {
    std::string name;
    std::string description;
    bool primary = false;
    bool attached = true;
    bool mirroring = false;
    DisplayMode mode = {1920, 1080, 32, 60};
    // False makes currentMode fail for a device that is still listed.
    bool modeReadable = true;
};

struct FakeDisplays final : DisplaySource {
    std::vector<FakeDevice> devices;
    DisplayRect area = {0, 0, 1280, 1024};
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    // Counts the failing calls past the end too, so 0 means that nobody asked.
    int deviceCalls = 0;

    bool device(uint32_t n, DisplayDevice* out) override {
        ++deviceCalls;
        if (n >= devices.size()) return false;
        const FakeDevice& d = devices[n];
        *out = {};
        // The struct was zeroed above and the copy stops one byte short of the field, so even a
        // text that is cut off ends in a terminator.
        std::strncpy(out->name, d.name.c_str(), sizeof out->name - 1);
        std::strncpy(out->description, d.description.c_str(), sizeof out->description - 1);
        out->primary = d.primary;
        out->attachedToDesktop = d.attached;
        out->mirroring = d.mirroring;
        return true;
    }
    bool currentMode(const char* deviceName, DisplayMode* out) override {
        for (const FakeDevice& d : devices)
            if (d.name == deviceName) {
                // Fails like an unknown name does, leaving `out` untouched.
                if (!d.modeReadable) return false;
                *out = d.mode;
                return true;
            }
        return false;
    }
    DisplayRect workArea() override { return area; }
    void windowFrame(int32_t* extraWidth, int32_t* extraHeight) override {
        *extraWidth = frameWidth;
        *extraHeight = frameHeight;
    }
};
