# A Led driven as a plain control through its members by name.
import pytest

import korvex


def test_properties_read_and_write_by_name(led):
    assert led.Value is False
    led.Value = True
    assert led.Value is True
    led.value = 2  # names are case-insensitive; the lowest bit decides
    assert led.Value is False
    led.ColorOn = 0x00FF00
    assert led.ColorOn == 0x00FF00
    led.ColorOn = 0x80000005  # a system colour reference needs the unsigned range
    assert led.ColorOn == 0x80000005


def test_sub_objects_are_objects(led):
    label = led.OnLabel
    assert isinstance(label, korvex.Dispatch)
    label.Text = "ON"
    assert led.OnLabel.Text == "ON"
    assert led.OnLabel == label, "the same object compares equal through another wrapper"
    assert led.OnLabel != led.OffLabel
    led.OnLabel.Font.Size = 12
    assert led.OnLabel.Font.Size == 12.0


def test_parameterised_properties_and_methods(led):
    assert led.OrvaneInfo(1) == 480
    assert led.OrvaneInfo(2) == 480
    assert led.PropertyValid(6) is True
    led.set("PropertyValid", 6, False)
    assert led.PropertyValid(6) is False
    assert led.get("PropertyValid", 6) is False
    led.PropertyValid[6] = True
    assert led.PropertyValid[6] is True
    assert led.get(6) is False, "members are reachable by DISPID as well"


def test_refused_value_raises_the_message_and_help_context(led):
    with pytest.raises(korvex.AutomationError) as info:
        led.Style = 5
    e = info.value
    assert e.scode == korvex.CTL_E_INVALIDPROPERTYVALUE
    assert e.help_context == 100
    assert e.description == "Led shape must be one of these\n0 (round) \n1 (rectangle)"
    assert "0x800A017C" in str(e)
    assert led.Style is False, "a refused value changes nothing"


@pytest.mark.parametrize(
    "member, value, scode",
    [
        ("Value", "lamp", korvex.DISP_E_TYPEMISMATCH),
        ("ColorOn", "red", korvex.DISP_E_TYPEMISMATCH),
        ("BorderStyle", 1e12, korvex.DISP_E_OVERFLOW),
        ("Style", "round", korvex.DISP_E_TYPEMISMATCH),
    ],
)
def test_values_the_member_cannot_take(led, member, value, scode):
    before = getattr(led, member)
    with pytest.raises(korvex.AutomationError) as info:
        setattr(led, member, value)
    assert info.value.scode == scode
    assert info.value.description
    assert getattr(led, member) == before


def test_unknown_and_wrong_access_members(led):
    with pytest.raises(AttributeError, match=r"'_DLed' object has no member 'Brightness'"):
        led.Brightness
    with pytest.raises(AttributeError, match="Brightness"):
        led.Brightness = 1
    with pytest.raises(AttributeError, match="read-only"):
        led.StatusCode = 1
    with pytest.raises(AttributeError, match="write-only"):
        led.InvalidProperty
    with pytest.raises(AttributeError, match="'ILabel' object has no member 'Nothing'"):
        led.OnLabel.Nothing
    with pytest.raises(korvex.AutomationError) as info:
        led.OrvaneInfo()
    assert info.value.scode == korvex.DISP_E_BADPARAMCOUNT


def test_dir_and_help_come_from_the_type_information(led, capsys):
    names = dir(led)
    for member in ("Value", "ColorOn", "OnLabel", "PropertyValid", "OrvaneInfo", "render"):
        assert member in names
    assert "InvalidProperty" not in names, "hidden members are not listed"
    doc = led.__doc__
    assert doc.startswith("_DLed")
    assert "Led color when on" in doc
    assert "PropertyValid(long dispidProperty)" in doc
    help(led)
    assert "Led color when on" in capsys.readouterr().out
    assert "dispidProperty" in led.PropertyValid.__doc__


def test_objects_outlive_their_owner(container):
    led = container.create("KORVEX.LedCtrl")
    label = led.OnLabel
    container.remove(led)
    del led
    label.Text = "still here"
    assert label.Text == "still here"


def test_unknown_class_creates_nothing(container):
    with pytest.raises(korvex.AutomationError) as info:
        container.create("KORVEX.NoSuchCtrl")
    assert info.value.scode == 0x80040154
    assert container.controls == []
