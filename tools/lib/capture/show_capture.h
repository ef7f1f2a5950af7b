// The show rendered offscreen frame by frame at exact times, for stills, sheets and video.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "capture/image.h"
#include "platform/headless/headless_context.h"
#include "show/picture_frame.h"
#include "show/show_player.h"

class ShowCapture {
  public:
    // Opens a headless context of the given size and builds the show from the given rows of
    // the built-in table (all of them when `rows` is empty), drawn in the picture's 16:9 frame
    // for a screen of `shape` as the show's window places it, with black bars round it. False
    // with a reason on failure.
    bool open(uint32_t width, uint32_t height, const std::vector<uint32_t>& rows, std::string* error,
              ScreenShape shape = {});
    // Draws the frame at show time `t` on a cleared black back buffer and reads it back.
    Image frameAt(float t);
    // Like frameAt, into raw RGBA bottom row first (as GL reads it), for video encoding.
    void rawFrameAt(float t, std::vector<uint8_t>* rgba);
    float endTime() const { return player_.endTime; }
    const ShowPlayer& player() const { return player_; }

  private:
    HeadlessContext context_{};
    ShowSurface surface_{};
    ShowPlayer player_;
    std::vector<ShowEntry> table_;
};
