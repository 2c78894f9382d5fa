#!/usr/bin/env python3
"""Writes the sky model's coefficient file, data/assets/sky/sky_model_rgb.txt.

The values are this project's own: a smooth hand-tuned clear sky (blue zenith, a brighter and
whiter horizon, a glow around the sun that grows with the haze, a darker and redder sky for a low
sun, a brighter one over a bright ground). They are laid out as the renderer reads them: per
channel (red, green, blue) 1080 distribution coefficients, indexed 540 a + 54 (T - 1) + 9 k + i
(albedo a in 0..1, turbidity T in 1..10, elevation control point k in 0..5, coefficient i in 0..8
in the order A, B, C, D, E, F, G, I, H), followed by 120 radiances, indexed 60 a + 6 (T - 1) + k.
Usage: make_sky_coefficients.py [output file]
"""
import sys
from pathlib import Path

CHANNELS = ("red", "green", "blue")
# The share of the horizon's brightness left at the zenith (term 1 + A exp(B)), per channel.
ZENITH_SHARE = (0.15, 0.25, 0.40)
B_CLEAR = -0.30
C = (0.35, 0.35, 0.35)
D = (3.0, 2.8, 2.4)
E = -4.0
F = (0.5, 0.5, 0.5)
G = (0.30, 0.28, 0.22)
H = 0.78
I = (0.10, 0.15, 0.25)
RADIANCE = (11.0, 14.0, 20.0)
# How much of a channel's radiance a sun at the horizon keeps.
LOW_SUN_SHARE = (0.55, 0.40, 0.30)


def haze(turbidity):
    """0 for the clearest sky (turbidity 1), 1 for the haziest (turbidity 10)."""
    return (turbidity - 1) / 9.0


def configuration(channel, albedo, turbidity, point):
    h = haze(turbidity)
    # Haze whitens the sky: the zenith shares move together.
    share = ZENITH_SHARE[channel] * (1.0 - 0.5 * h) + 0.30 * 0.5 * h
    share = min(share + 0.05 * albedo, 0.95)
    b = B_CLEAR * (1.0 - 0.2 * h)
    exp_b = 2.718281828459045 ** (b / 1.01)
    a = -(1.0 - share) / exp_b
    sun = 0.6 + 0.4 * point / 5.0
    return [
        a,
        b,
        C[channel] * (1.0 + 0.3 * albedo),
        D[channel] * (1.0 + h) * sun,
        E * (1.0 - 0.1 * h),
        F[channel],
        G[channel] * (1.0 + 0.6 * h),
        I[channel] * (1.0 - 0.4 * h),
        H,
    ]


def radiance(channel, albedo, turbidity, point):
    lift = point / 5.0
    low = LOW_SUN_SHARE[channel]
    return RADIANCE[channel] * (low + (1.0 - low) * lift) * (1.0 + 0.3 * albedo) * (1.0 + 0.2 * haze(turbidity))


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "data/assets/sky/sky_model_rgb.txt"
    lines = [
        "# The analytic sky's coefficients, written by tools/sky/make_sky_coefficients.py (this project's own",
        "# values). Per channel (red, green, blue): 1080 distribution coefficients (albedo 0..1, turbidity",
        "# 1..10, elevation control point 0..5, coefficients A B C D E F G I H), then 120 radiances.",
    ]
    for channel, name in enumerate(CHANNELS):
        lines.append("# %s: distribution coefficients" % name)
        for albedo in (0, 1):
            for turbidity in range(1, 11):
                for point in range(6):
                    values = configuration(channel, albedo, turbidity, point)
                    lines.append(", ".join(repr(round(v, 9)) for v in values))
        lines.append("# %s: radiances" % name)
        for albedo in (0, 1):
            for turbidity in range(1, 11):
                values = [radiance(channel, albedo, turbidity, point) for point in range(6)]
                lines.append(", ".join(repr(round(v, 9)) for v in values))
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
