"""How well a text reads on the screen: WCAG 2's contrast ratio between a text's ink and the
background it stands on, measured in a screenshot.

Used by the end-to-end tests under Linux (tests/e2e), under wine (tests/windows) and in the
browser (tests/browser), as a module or from the shell:

    contrast.py SCREENSHOT.png NAME X Y WIDTH HEIGHT [NAME X Y WIDTH HEIGHT ...]

prints a line for each region and exits with 1 if any reads at less than 4.5 : 1.
"""

import subprocess
import sys
from collections import Counter
from functools import lru_cache
from typing import NamedTuple, Optional

# WCAG 2's minimum for normal text (level AA).
MINIMUM = 4.5

RGB = tuple[int, int, int]


def relative_luminance(rgb: RGB) -> float:
    def linear(channel: int) -> float:
        c = channel / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


@lru_cache(maxsize=None)
def ratio(a: RGB, b: RGB) -> float:
    la, lb = relative_luminance(a), relative_luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Screenshot:
    """A picture as rows of 8-bit RGB pixels."""

    def __init__(self, rgb: bytes, width: int):
        self.rgb = rgb
        self.width = width
        self.height = len(rgb) // 3 // width

    @classmethod
    def of_screen(cls, display: str = "") -> "Screenshot":
        env = None if not display else {**__import__("os").environ, "DISPLAY": display}
        return cls._convert(["import", "-window", "root"], env)

    @classmethod
    def of_file(cls, path: str) -> "Screenshot":
        return cls._convert(["convert", path], None)

    @classmethod
    def of_png(cls, png: bytes) -> "Screenshot":
        return cls._convert(["convert", "png:-"], None, png)

    @classmethod
    def _convert(cls, command: list[str], env, data: Optional[bytes] = None) -> "Screenshot":
        # The size first, then the pixels: a PPM carries both.
        ppm = subprocess.run(command + ["-depth", "8", "ppm:-"], check=True, input=data,
                             capture_output=True, env=env).stdout
        fields = ppm.split(maxsplit=4)
        assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit PPM"
        return cls(fields[4], int(fields[1]))

    def pixel(self, x: int, y: int) -> RGB:
        at = 3 * (y * self.width + x)
        return self.rgb[at], self.rgb[at + 1], self.rgb[at + 2]

    def region(self, x: int, y: int, width: int, height: int) -> list[RGB]:
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + width, self.width), min(y + height, self.height)
        return [self.pixel(px, py) for py in range(y0, y1) for px in range(x0, x1)]


class Reading(NamedTuple):
    ratio: float
    back: RGB
    ink: Optional[RGB]

    def __str__(self) -> str:
        ink = "#%02X%02X%02X" % self.ink if self.ink else "none"
        return f"{self.ratio:.2f} : 1, ink {ink} on #%02X%02X%02X" % self.back


# Shades closer than this to the background count as background: a button's gradient, a
# frame's faint edge. Text that stands out less is unreadable anyway.
SHADE = 1.25


def text_contrast(pixels: list[RGB]) -> Reading:
    """The background is the region's most frequent colour; the text's pixels are those that
    stand out from it. Anti-aliasing blends a stroke's edges, and a thin font's whole strokes,
    into the background, so the ink is the colour of the text's strongest pixels: the third
    strongest, so that a stray pixel does not count. A region without text has no ink, and a
    ratio of 1."""
    back = Counter(pixels).most_common(1)[0][0]
    strengths = sorted(((ratio(p, back), p) for p in pixels if ratio(p, back) >= SHADE),
                       reverse=True)
    if len(strengths) < 3:
        return Reading(1.0, back, None)
    strength, ink = strengths[2]
    return Reading(strength, back, ink)


def main(arguments: list[str]) -> int:
    shot = Screenshot.of_file(arguments[0])
    regions = arguments[1:]
    failed = False
    for at in range(0, len(regions), 5):
        name = regions[at]
        x, y, width, height = (int(v) for v in regions[at + 1:at + 5])
        reading = text_contrast(shot.region(x, y, width, height))
        low = reading.ratio < MINIMUM
        failed |= low
        print(f"{'LOW ' if low else ''}{name}: {reading}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
