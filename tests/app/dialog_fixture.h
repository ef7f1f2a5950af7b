// A setup dialog over a fake display source, held as the program holds one: the device list,
// the configuration at its defaults and the dialog's state. A test sets the displays up,
// then opens the dialog; the lists are given back at the end, which the program never does.
#pragma once

#include "app/device_list.h"
#include "app/dialog_state.h"
#include "app/display_config.h"
#include "fake_displays.h"

struct DialogFixture {
    FakeDisplays displays;
    DeviceList devices;
    DisplayConfig config{};
    DialogState state;

    DialogFixture() { setDisplayDefaults(&config); }
    ~DialogFixture() {
        devices.entries.release();
        state.deviceChoices.entries.release();
        state.resolutionChoices.entries.release();
    }
    void open() {
        buildDeviceList(displays, &devices);
        state.open(&config, &displays, &devices);
    }
};
