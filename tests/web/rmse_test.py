#!/usr/bin/env python3
"""The page test's frame comparison (page_test.rmse) as a table: frames of one size give
their RMSE; a page frame of no pixels, of one row, or longer than the native one is refused,
not taken for a match."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402

WIDTH, HEIGHT = 4, 3


def main():
    native = bytes([100] * (WIDTH * HEIGHT * 3))
    black = bytes(4 * WIDTH * HEIGHT)  # RGBA, bottom row first
    #   what the page sent, as RGB; the RMSE expected (None: refused)
    rows = [
        ("the same frame", native, 0.0),
        ("every byte 3 lower", bytes([97] * len(native)), 3 / 255),
        ("a black frame", page_test.page_frame(black, WIDTH, HEIGHT), 100 / 255),
        ("no pixels", page_test.page_frame(b"", WIDTH, HEIGHT), None),
        ("one row", page_test.page_frame(black[:4 * WIDTH], WIDTH, HEIGHT), None),
        ("a frame and a row", native + native[:3 * WIDTH], None),
    ]
    failures = []
    for what, page, expected in rows:
        try:
            got = page_test.rmse(native, page)
        except SystemExit:
            got = None
        if (got is None) != (expected is None) or (got is not None and not math.isclose(got, expected)):
            failures.append(f"{what}: {got}, expected {expected}")
    if failures:
        print("FAIL: " + "\nFAIL: ".join(failures))
        return 1
    print(f"rmse test: {len(rows)} frames compared as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
