# A Led as a wired block: event order, a cancelled run, an error reaching ErrorOut, sinks that
# fail.
import korvex


def test_wired_run_fires_events_in_order(led, recorder):
    led.InvalidProperty = 6
    recorder.clear()
    led.Value = 1
    assert recorder.names() == ["RunBlock", "ErrorOut", "DataTrue", "ValidateGroup", "ControlOut"]
    events = dict(recorder.events)
    assert events["DataTrue"] == (0,)
    assert events["ValidateGroup"] == (4,)
    control, status, text = events["ErrorOut"]
    assert control == led and status == 0 and text == "No Errors"
    assert led.Value is True


def test_run_cancelled_from_run_block(led, recorder):
    def cancel(name, *args):
        if name == "RunBlock":
            led.CancelBlock = True

    led.connect(cancel)
    led.OrvaneInfo[6] = True
    recorder.clear()
    led.Value = 1
    assert recorder.events == [("RunBlock", ()), ("ValidateGroup", (0,))]
    assert led.Value is False


def test_wired_error_reaches_error_out(led, recorder):
    led.set("OrvaneInfo", 6, True)
    led.Style = 5  # refused: in wired mode a status code, not an exception
    assert led.StatusCode == korvex.TYPE_E_TYPEMISMATCH - (1 << 32)
    recorder.clear()
    led.Value = 1
    errors = [args for name, args in recorder.events if name == "ErrorOut"]
    assert len(errors) == 1
    _, status, text = errors[0]
    assert status == korvex.TYPE_E_TYPEMISMATCH - (1 << 32)
    assert text and text != "No Errors"
    assert led.StatusCode == 0


def test_failing_handler_does_not_stop_delivery(led, capsys):
    def broken(name, *args):
        raise RuntimeError("handler broke on " + name)

    seen = []
    led.connect(broken)
    led.connect(lambda name, *args: seen.append(name))
    led.InvalidProperty = 6
    led.Value = 1
    assert "RunBlock" in seen and "DataTrue" in seen
    assert seen.count("ControlOut") == 1
    err = capsys.readouterr().err
    assert "handler broke on RunBlock" in err
    assert "RuntimeError" in err


def test_handler_object_gets_methods_by_event_name(led):
    class Handler:
        def __init__(self):
            self.groups = []

        def DataTrue(self, group):
            self.groups.append(("DataTrue", group))

        def ControlOut(self):
            self.groups.append(("ControlOut",))

    h = Handler()
    cookie = led.connect(h)
    led.InvalidProperty = 6
    led.Value = 1
    assert h.groups == [("DataTrue", 0), ("ControlOut",)]
    assert led.disconnect(cookie) is True
    led.Value = 0
    assert len(h.groups) == 2
    assert led.disconnect(cookie) is False


def test_input_through_the_window(led, recorder):
    led.click(16, 16)
    assert led.has_focus
    names = recorder.names()
    assert names == ["MouseDown", "MouseUp", "Click"]
    button, shift, x, y = dict(recorder.events)["MouseDown"]
    assert (button, shift, x, y) == (1, 0, 16, 16)
    recorder.clear()
    led.key_down(13)
    led.key_up(13)
    assert recorder.names() == ["KeyDown", "KeyUp"]
    key, shift = recorder.events[0][1]
    assert isinstance(key, korvex.ByRef) and key.value == 13 and shift == 0


def test_by_reference_parameter_can_be_changed(led):
    def change(name, *args):
        if name == "KeyDown":
            args[0].value = 27

    def check(name, *args):
        if name == "KeyDown":
            seen.append(args[0].value)

    seen = []
    led.connect(change)
    led.connect(check)
    led.key_down(13)
    assert seen == [27], "the next sink sees the value the first left in the box"
