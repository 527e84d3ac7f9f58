# The two stored forms: round trips and refused data.
import json

import pytest

import korvex


@pytest.fixture
def configured(container):
    led = container.create("KORVEX.LedCtrl", name="Led1")
    led.ColorOn = 0x00FF00
    led.Style = 1
    led.OnLabel.Text = "ON"
    led.OffLabel.Text = "OFF"
    led.BorderStyle = 2
    container.user_mode = False
    return led


def state(led):
    return (led.ColorOn, led.Style, led.OnLabel.Text, led.OffLabel.Text, led.BorderStyle)


def test_stream_round_trip(container, configured):
    blob = configured.save_stream()
    assert isinstance(blob, bytes) and blob[:4] == b"KVXP"
    copy = container.create("KORVEX.LedCtrl", stream=blob)
    assert state(copy) == state(configured)
    assert copy.save_stream() == blob


def test_bag_round_trip(container, configured):
    bag = configured.save_bag()
    assert isinstance(bag, dict)
    text = json.dumps(bag)  # JSON-serialisable as it stands
    copy = container.create("KORVEX.LedCtrl", bag=bag)
    assert state(copy) == state(configured)
    assert container.create("KORVEX.LedCtrl", bag=text).save_bag() == bag


def mangled(blob):
    b = bytearray(blob)
    b[-1] ^= 0x55
    return bytes(b)


@pytest.mark.parametrize(
    "make",
    [
        lambda blob: blob[: len(blob) // 2],  # truncated
        mangled,  # a changed byte
        lambda blob: b"not a stored control at all",  # foreign
        lambda blob: b"",
        lambda blob: blob + b"\0",  # trailing data
    ],
)
def test_refused_streams_create_nothing(container, configured, make):
    before = len(container.controls)
    with pytest.raises(korvex.StoredDataError) as info:
        container.create("KORVEX.LedCtrl", stream=make(configured.save_stream()))
    assert isinstance(info.value, ValueError) and isinstance(info.value, korvex.AutomationError)
    assert info.value.description
    assert len(container.controls) == before


@pytest.mark.parametrize(
    "change",
    [
        lambda bag: bag.update(Style="round"),  # a value of the wrong form
        lambda bag: bag.update(ColorOn=-5),
        lambda bag: bag.update(OnLabelFont={"Size": "big"}),
        lambda bag: bag.update(BorderStyle=99999),
        lambda bag: bag.update(Bad=object()),  # not JSON at all
    ],
)
def test_refused_bags_create_nothing(container, configured, change):
    bag = configured.save_bag()
    change(bag)
    before = len(container.controls)
    with pytest.raises(ValueError):
        container.create("KORVEX.LedCtrl", bag=bag)
    assert len(container.controls) == before


@pytest.mark.parametrize("bag", ["[1, 2]", "{", 42])
def test_bags_that_are_not_documents(container, bag):
    with pytest.raises(korvex.StoredDataError):
        container.create("KORVEX.LedCtrl", bag=bag)
    assert container.controls == []
