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
        (np.bool_(True), "VT_BOOL", True),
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
    _, flags = korvex.as_variant(np.array([True, False, True]))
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
