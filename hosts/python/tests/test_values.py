# Python values to variants and back.
import numpy as np
import pytest

import korvex


@pytest.mark.parametrize(
    "value, vt, back",
    [
        (None, "VT_EMPTY", None),
        (True, "VT_BOOL", True),
        (7, "VT_I4", 7),
        (-(2**31), "VT_I4", -(2**31)),
        (0x80000000, "VT_UI4", 0x80000000),
        (2**40, "VT_R8", float(2**40)),
        (2.5, "VT_R8", 2.5),
        ("Grüße", "VT_BSTR", "Grüße"),
        (np.float32(1.5), "VT_R4", 1.5),
        (np.int16(-3), "VT_I2", -3),
        (np.uint8(200), "VT_UI1", 200),
        (np.bool_(True), "VT_UI1", 1),  # a numpy boolean is a number, as astype(float) says
        (np.bool_(False), "VT_UI1", 0),
    ],
)
def test_scalars(value, vt, back):
    got_vt, got = korvex.as_variant(value)
    assert got_vt == vt
    assert got == back and type(got) is type(back)


@pytest.mark.parametrize(
    "dtype, vt",
    [
        (np.float32, "VT_ARRAY|VT_R4"),
        (np.float64, "VT_ARRAY|VT_R8"),
        (np.int8, "VT_ARRAY|VT_I1"),
        (np.int16, "VT_ARRAY|VT_I2"),
        (np.int32, "VT_ARRAY|VT_I4"),
        (np.uint8, "VT_ARRAY|VT_UI1"),
        (np.uint16, "VT_ARRAY|VT_UI2"),
        (np.uint32, "VT_ARRAY|VT_UI4"),
        (np.int64, "VT_ARRAY|VT_I4"),
    ],
)
def test_numpy_arrays_keep_type_shape_and_values(dtype, vt):
    matrix = np.arange(12, dtype=dtype).reshape(3, 4)
    got_vt, back = korvex.as_variant(matrix)
    assert got_vt == vt
    assert back.shape == (3, 4)
    np.testing.assert_array_equal(back, matrix)
    # A strided view is copied in its logical order.
    got_vt, back = korvex.as_variant(matrix[:, ::2].T)
    np.testing.assert_array_equal(back, matrix[:, ::2].T)


def test_bool_string_and_object_arrays():
    # numpy booleans are 0/1 numbers; Python's own bools keep the automation boolean.
    vt, numbers = korvex.as_variant(np.array([True, False, True]))
    assert vt == "VT_ARRAY|VT_UI1" and numbers.tolist() == [1, 0, 1]
    vt, flags = korvex.as_variant([True, False, True])
    assert vt == "VT_ARRAY|VT_BOOL"
    assert flags.dtype == np.bool_ and flags.tolist() == [True, False, True]
    vt, texts = korvex.as_variant(["a", "bc"])
    assert vt == "VT_ARRAY|VT_BSTR" and texts.tolist() == ["a", "bc"]
    vt, mixed = korvex.as_variant([1, "x", None, [2.5, 3.5]])
    assert vt == "VT_ARRAY|VT_VARIANT"
    assert mixed[0] == 1 and mixed[1] == "x" and mixed[2] is None
    np.testing.assert_array_equal(mixed[3], [2.5, 3.5])


def test_lists_pick_one_element_type():
    assert korvex.as_variant([1, 2, 3])[0] == "VT_ARRAY|VT_I4"
    assert korvex.as_variant((1, 2.5))[0] == "VT_ARRAY|VT_R8"
    assert korvex.as_variant([True, False])[0] == "VT_ARRAY|VT_BOOL"
    vt, nested = korvex.as_variant([[1.0, 2.0], [3.0, 4.0]])
    assert vt == "VT_ARRAY|VT_R8" and nested.shape == (2, 2)
    assert korvex.as_variant([])[0] == "VT_ARRAY|VT_VARIANT"
    assert korvex.as_variant(b"\x01\x02")[0] == "VT_ARRAY|VT_UI1"


def test_values_without_an_automation_form():
    with pytest.raises(TypeError):
        korvex.as_variant({"a": 1})
    with pytest.raises(TypeError):
        korvex.as_variant(np.array([1 + 2j]))
    with pytest.raises(ValueError):
        korvex.as_variant(np.array([2**40]))


def test_objects_pass_as_dispatch(led):
    vt, back = korvex.as_variant(led.OnLabel)
    assert vt == "VT_DISPATCH" and back == led.OnLabel
    led.OffLabel.Font = led.OnLabel.Font  # an object argument
    led.OnLabel.Font = None  # a null object restores the default font
    assert led.OnLabel.Font.Name == "Arial"


def test_array_to_a_scalar_member_is_refused(led):
    with pytest.raises(korvex.AutomationError) as info:
        led.Value = np.zeros(3, np.float32)
    assert info.value.scode == korvex.DISP_E_TYPEMISMATCH


@pytest.mark.parametrize(
    "value, vt, back",
    [
        (np.array([[True, False], [False, True]]), "VT_ARRAY|VT_UI1", [[1, 0], [0, 1]]),
        (np.array(True), "VT_UI1", 1),  # a 0-d array is its scalar
        ([np.float32(1.5), np.float32(2.5)], "VT_ARRAY|VT_R4", [1.5, 2.5]),
        ([np.int16(1), 2, 3.5], "VT_ARRAY|VT_R8", [1.0, 2.0, 3.5]),
        ((np.uint8(7), np.int64(8)), "VT_ARRAY|VT_I4", [7, 8]),
    ],
)
def test_numpy_booleans_and_scalars(value, vt, back):
    got_vt, got = korvex.as_variant(value)
    assert got_vt == vt
    assert np.asarray(got).tolist() == back


@pytest.mark.parametrize(
    "color, stored",
    [
        ((np.uint8(1), 2, 3), 0x030201),
        ((np.int64(255), np.int32(0), np.uint16(128)), 0x8000FF),
        (np.array([16, 32, 64], dtype=np.uint8), 0x402010),
        ([np.intc(0), 0, np.uint8(255)], 0xFF0000),
    ],
)
def test_numpy_integers_make_colours(led, color, stored):
    led.ColorOn = color
    assert led.ColorOn == stored


@pytest.mark.parametrize("color", [(np.float32(1), 2, 3), (np.True_, 0, 0), (1, 2, 256)])
def test_colour_channels_stay_integers_0_to_255(led, color):
    with pytest.raises(ValueError, match="three integers 0 .. 255"):
        led.ColorOn = color


def test_numpy_scalars_where_python_numbers_go(led, container):
    led.OrvaneInfo(np.int16(1))
    assert led.PropertyValid(np.int32(6)) is led.PropertyValid(6)
    led.PropertyValid[np.uint8(6)] = np.bool_(False)
    assert led.PropertyValid(6) is False
    knob = container.create("KORVEX.KnobCtrl")
    knob.Pointer.Value = np.float32(2.5)
    assert knob.Pointer.Value == 2.5
    assert container.create("KORVEX.LedCtrl", position=(np.int64(10), np.int32(20))).extent
