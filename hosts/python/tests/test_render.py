# Pictures of a full paint.
import numpy as np

import korvex


def test_png_bytes_and_file(led, tmp_path):
    png = led.render()
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    path = tmp_path / "led.png"
    led.save(str(path))
    assert path.read_bytes()[:8] == png[:8]


def test_lamp_colour_at_the_centre(led):
    led.ColorOn = 0x0000FF  # red (0x00bbggrr)
    led.ColorOff = 0x008000  # dark green
    img = led.render_array()
    assert img.shape == (32, 32, 3) and img.dtype == np.uint8
    assert tuple(img[16, 16]) == (0, 128, 0)
    led.Value = True
    assert tuple(led.render_array()[16, 16]) == (255, 0, 0)
    # A rectangular lamp fills its rectangle: the same colour near a corner inside it.
    led.Style = 1
    assert tuple(led.render_array()[8, 8]) == (255, 0, 0)


def test_render_to_a_given_size(led):
    img = led.render_array(64, 48)
    assert img.shape == (48, 64, 3)


def test_container_composites_the_windows(container):
    first = container.create("KORVEX.LedCtrl", position=(0, 0))
    first.ColorOff = 0xFF0000  # blue
    screen = container.render_array()
    assert screen.shape == (600, 800, 3)
    assert tuple(screen[16, 16]) == (0, 0, 255)
