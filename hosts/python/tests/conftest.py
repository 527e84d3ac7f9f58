import pytest

import korvex


class Recorder:
    """Every event of a control, as (name, args) in order."""

    def __init__(self):
        self.events = []

    def __call__(self, name, *args):
        self.events.append((name, args))

    def names(self):
        return [name for name, _ in self.events]

    def clear(self):
        self.events.clear()


@pytest.fixture
def container():
    with korvex.Container(user_mode=True) as c:
        yield c


@pytest.fixture
def led(container):
    return container.create("KORVEX.LedCtrl", name="Led1")


@pytest.fixture
def recorder(led):
    r = Recorder()
    led.connect(r)
    return r
