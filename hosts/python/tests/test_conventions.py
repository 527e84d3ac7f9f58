# What numpy and matplotlib users expect of Python objects: keyword arguments, signatures,
# reprs, help, events by name, attributes of the Python side, errors naming their argument.
import inspect
import pydoc

import numpy as np
import pytest

import korvex


@pytest.fixture
def graph(container):
    return container.create("KORVEX.GraphCtrl.1", name="Graph1")


def test_keyword_arguments_by_parameter_name(graph):
    x = np.arange(4, dtype=np.float32)
    assert graph.UpdatePlot(sPlotIndex=0, nNumOfPoint=4, pfX=x, pfY=x * 2) is True
    assert graph.UpdatePlot(1, pfY=x, pfX=x, nNumOfPoint=4) is True
    assert graph.call("UpdatePlot", 2, nnumofpoint=4, pfx=x, pfy=x) is True, "any case"
    assert graph.Plot(sPlotIndex=3) == graph.Plot[3]


@pytest.mark.parametrize(
    "kwargs, message",
    [
        ({"sPlotIndex": 0}, "missing required argument 'nNumOfPoint'"),
        ({"bogus": 1}, "unexpected keyword argument 'bogus'.*sPlotIndex, nNumOfPoint, pfX, pfY"),
        ({"sPlotIndex": 0, "nNumOfPoint": 1, "pfX": 0, "pfY": 0, "extra": 1}, "'extra'"),
    ],
)
def test_keyword_argument_mistakes_are_type_errors(graph, kwargs, message):
    with pytest.raises(TypeError, match=message):
        graph.UpdatePlot(**kwargs)


def test_a_value_given_twice_is_refused(graph):
    with pytest.raises(TypeError, match="multiple values for argument 'sPlotIndex'"):
        graph.UpdatePlot(0, sPlotIndex=1, nNumOfPoint=1, pfX=0, pfY=0)


def test_signatures_of_methods_and_parameterised_properties(graph, led):
    assert str(inspect.signature(graph.UpdatePlot)) == "(sPlotIndex, nNumOfPoint, pfX, pfY)"
    assert list(inspect.signature(graph.Plot).parameters) == ["sPlotIndex"]
    assert list(inspect.signature(led.OrvaneInfo).parameters) == ["varIndex"]
    # The class shows the same signature in help() and pydoc.
    assert list(inspect.signature(korvex.Graph.UpdatePlot).parameters) == [
        "self", "sPlotIndex", "nNumOfPoint", "pfX", "pfY"]


def test_reprs_say_what_an_object_is(container, graph, led):
    assert repr(graph) == "<korvex.Graph 'Graph1' 211x183>"
    assert repr(led) == "<korvex.Led 'Led1' 32x32>"
    assert repr(graph.Plot[0]) == "<korvex.Plot>"
    assert repr(led.OnLabel) == "<korvex.Label>"
    container.remove(led)
    assert repr(led) == "<korvex.Led (closed)>"


def test_help_and_pydoc_list_members_and_events(led, container):
    text = pydoc.render_doc(led, renderer=pydoc.plaintext)
    assert "ColorOn" in text and "Led color when on" in text
    assert "Events" in text and "ValidateGroup" in text
    knob_class = pydoc.render_doc(korvex.Knob, renderer=pydoc.plaintext)
    assert "KnobRotate" in knob_class, "the class lists its events"
    assert "Pointer" in knob_class and "CircularScale" in knob_class
    graph_class = pydoc.render_doc(korvex.Graph, renderer=pydoc.plaintext)
    assert ("UpdatePlot(self, sPlotIndex: 'short', nNumOfPoint: 'long', pfX: 'VARIANT', "
            "pfY: 'VARIANT')") in graph_class
    assert "Copies a set of x-y values" in graph_class


def test_on_calls_back_for_one_event_of_any_control(container):
    knob = container.create("KORVEX.KnobCtrl")
    seen = []
    cookie = knob.on("KnobRotate", lambda value: seen.append(value.value))
    clicks = []

    @knob.on("click")  # event names are case-insensitive; a decorator without a callback
    def clicked():
        clicks.append(True)

    knob.Pointer.Value = 1
    knob.click(48, 20)
    assert seen, "KnobRotate reached its callback with its by-reference value"
    assert clicks == [True]
    assert knob.disconnect(cookie) is True
    seen.clear()
    knob.click(20, 48)
    assert seen == [] and clicks == [True, True]


def test_on_refuses_unknown_events_and_non_callables(led):
    with pytest.raises(ValueError, match="has no event 'Turn'.*ValidateGroup"):
        led.on("Turn", print)
    with pytest.raises(TypeError, match="callable"):
        led.on("Click", 3)


def test_python_attributes_are_not_shadowed_by_the_dispatch(led):
    led.name = "Lamp"
    assert led.name == "Lamp" and "'Lamp'" in repr(led)
    with pytest.raises(AttributeError):
        led.prog_id = "KORVEX.KnobCtrl"  # read-only on the Python side
    with pytest.raises(AttributeError, match="no member 'Colour'"):
        led.Colour = 1


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda led: led.get(2**40), OverflowError, "member: a DISPID is a 32-bit integer"),
        (lambda led: led.get(-(2**31) - 1), OverflowError, "member"),
        (lambda led: led.get(1.5), TypeError, "member: a member is named by a str or a DISPID"),
        (lambda led: led.call(None), TypeError, "member"),
        (lambda led: led.click("a", 2), TypeError, ""),
    ],
)
def test_conversion_failures_name_the_argument(led, call, error, message):
    with pytest.raises(error, match=message):
        call(led)


def test_on_iteration_answers_that_are_not_booleans():
    panel = korvex.Panel.load(
        __import__("os").path.join(__import__("os").path.dirname(__file__), "..", "..", "..",
                                   "examples", "panels", "frequency_analyser.json"))
    with pytest.raises(TypeError, match="on_iteration must return True .* not str"):
        panel.run(iterations=2, on_iteration=lambda i: "x")


def test_a_control_after_its_container_is_closed(container):
    led = container.create("KORVEX.LedCtrl")
    label = led.OnLabel
    member = led.OrvaneInfo
    container.close()
    for use in (lambda: led.Value, lambda: setattr(led, "Value", 1), lambda: label.Text,
                lambda: member(1), lambda: led.render(), lambda: led.on("Click", print),
                lambda: led.save_bag()):
        with pytest.raises(korvex.ClosedError, match="closed"):
            use()
    assert led.disconnect(1) is False, "disconnecting after close is harmless"
    assert isinstance(korvex.ClosedError("x"), RuntimeError)


def test_a_removed_control(container):
    led = container.create("KORVEX.LedCtrl")
    other = container.create("KORVEX.LedCtrl")
    container.remove(led)
    with pytest.raises(korvex.ClosedError, match="removed"):
        led.Value = True
    other.Value = True  # the container and its other controls go on
    assert other.Value is True
