# Threads: a container and its controls belong to the thread that made them; first uses from
# several threads at once never deadlock; event delivery nests to a bounded depth.
import os
import queue
import subprocess
import sys
import textwrap
import threading

import pytest

import korvex


def run_script(source, timeout=60):
    """Runs `source` in a fresh interpreter (first uses are first there); a hang fails."""
    try:
        return subprocess.run([sys.executable, "-c", textwrap.dedent(source)],
                              capture_output=True, text=True, timeout=timeout, env=os.environ)
    except subprocess.TimeoutExpired:
        pytest.fail("the script did not finish in %d s: a deadlock" % timeout)


FIRST_RENDERS = """
    import threading, korvex
    start = threading.Barrier(%(threads)d)
    def work():
        with korvex.Container() as c:
            led = c.create("KORVEX.LedCtrl")
            start.wait()
            assert led.render_array().shape == (32, 32, 3)
            assert korvex.as_variant([1.5, 2.5])[0] == "VT_ARRAY|VT_R8"
    threads = [threading.Thread(target=work) for _ in range(%(threads)d)]
    for t in threads: t.start()
    for t in threads: t.join()
    print("rendered")
"""


@pytest.mark.parametrize("run", range(4))
def test_first_renders_on_several_threads_at_once(run):
    result = run_script(FIRST_RENDERS % {"threads": 2 + run % 3}, timeout=30)
    assert result.returncode == 0 and "rendered" in result.stdout, result.stderr


def call_on_thread(call, name="worker"):
    """call() on a new thread named `name`: what it returned or raised."""
    out = queue.Queue()

    def run():
        try:
            out.put(("returned", call()))
        except BaseException as e:  # noqa: B902 - the test looks at whatever it was
            out.put(("raised", e))

    t = threading.Thread(target=run, name=name)
    t.start()
    t.join()
    return out.get()


@pytest.mark.parametrize(
    "use",
    [
        lambda c, led: led.Value,
        lambda c, led: setattr(led, "Value", True),
        lambda c, led: led.OnLabel,
        lambda c, led: led.OrvaneInfo,
        lambda c, led: led.render_array(),
        lambda c, led: led.click(1, 1),
        lambda c, led: led.connect(print),
        lambda c, led: c.create("KORVEX.LedCtrl"),
        lambda c, led: c.render(),
        lambda c, led: c.close(),
    ],
)
def test_other_threads_get_a_thread_error_naming_the_owner(container, led, use):
    kind, value = call_on_thread(lambda: use(container, led), name="acquisition")
    assert kind == "raised" and isinstance(value, korvex.ThreadError), value
    assert isinstance(value, RuntimeError)
    assert "'MainThread'" in str(value) and "'acquisition'" in str(value)
    # The owner goes on as before.
    led.Value = True
    assert led.Value is True and len(container.controls) == 1


def test_objects_reached_on_the_owner_thread_stay_its_own(container, led):
    label, member = led.OnLabel, led.OrvaneInfo
    for use in (lambda: label.Text, lambda: member(1), lambda: member[1]):
        kind, value = call_on_thread(use)
        assert kind == "raised" and isinstance(value, korvex.ThreadError)
    assert member(1) == 480


def test_a_container_made_on_a_worker_thread_is_that_threads(led):
    def make_and_use():
        c = korvex.Container()
        other = c.create("KORVEX.LedCtrl", name="Remote")
        other.Value = True
        return c, other

    kind, (c, other) = call_on_thread(make_and_use, name="maker")
    assert kind == "returned"
    with pytest.raises(korvex.ThreadError, match="'maker'"):
        other.Value
    assert repr(other) == "<korvex.Led (of thread 'maker')>", "repr is safe from any thread"
    led.Value = True  # the main thread's own container is unaffected


TOGGLE_ITSELF = """
    import sys, korvex
    sys.setrecursionlimit(200000)
    with korvex.Container() as c:
        switch = c.create("KORVEX.ToggleSwitchCtrl")
        calls = []
        def toggle(name, *args):
            calls.append(name)
            switch.Value = not switch.Value
        cookie = switch.connect(toggle)
        try:
            switch.Value = True
        except RecursionError as e:
            print("RecursionError:", e)
        switch.disconnect(cookie)
        switch.Value = False  # no mark is left over
        print("handler calls", len(calls))
"""


def test_a_handler_toggling_its_own_switch_is_bounded():
    result = run_script(TOGGLE_ITSELF)
    assert result.returncode == 0, result.stderr[-2000:]
    assert "RecursionError: korvex: event delivery nested deeper than 64 levels" in result.stdout
    calls = int(result.stdout.split("handler calls")[1])
    assert 64 <= calls < 100000
    assert "Traceback" not in result.stderr, "the nesting error is raised, not printed"


def test_nesting_below_the_bound_is_untouched(container):
    switch = container.create("KORVEX.ToggleSwitchCtrl")
    depth = []

    def toggle(name, *args):
        if name == "Click" or len(depth) >= 40:
            return
        depth.append(name)
        switch.Value = not switch.Value

    switch.connect(toggle)
    switch.Value = True
    assert len(depth) == 40
