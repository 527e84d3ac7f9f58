"""korvex.qt: a control in a PyQt6 widget, driven through real Qt events."""

import os

import pytest

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
QtWidgets = pytest.importorskip("PyQt6.QtWidgets", reason="PyQt6 is not installed")
from PyQt6 import QtCore, QtGui, QtTest  # noqa: E402

import korvex  # noqa: E402
import korvex.qt  # noqa: E402


@pytest.fixture(scope="module")
def qapp():
    return QtWidgets.QApplication.instance() or QtWidgets.QApplication([])


@pytest.fixture
def app(qapp):
    """The application; the top-level widgets a test leaves are closed and deleted after it."""
    yield qapp
    for widget in QtWidgets.QApplication.topLevelWidgets():
        for control in widget.findChildren(korvex.qt.ControlWidget) + [widget]:
            if isinstance(control, korvex.qt.ControlWidget):
                control.close_control()
        widget.close()
        widget.deleteLater()
    QtCore.QCoreApplication.sendPostedEvents(None, QtCore.QEvent.Type.DeferredDelete)
    QtWidgets.QApplication.processEvents()


def shown(widget):
    widget.show()
    assert QtTest.QTest.qWaitForWindowExposed(widget)
    QtWidgets.QApplication.processEvents()
    return widget


def test_knob_value_events_and_picture(app):
    w = shown(korvex.qt.ControlWidget("KORVEX.KnobCtrl"))
    assert w.sizeHint() == QtCore.QSize(97, 97)
    seen, signalled = [], []
    w.on("KnobRotate", lambda value: seen.append(value.value))
    w.fired.connect(lambda name, args: signalled.append((name, args)))
    w.control.Pointer.Value = 3
    assert seen == [3.0]
    assert ("KnobRotate", [3.0]) in signalled
    QtWidgets.QApplication.processEvents()
    # What the widget shows is the control's own picture of the same state.
    picture = w.grab().toImage().convertToFormat(QtGui.QImage.Format.Format_RGB32)
    pixels, width, height = korvex._korvex._qt_screen(w.control)
    expected = QtGui.QImage(pixels, width, height, width * 4, QtGui.QImage.Format.Format_RGB32)
    assert picture == expected


def test_a_click_flips_the_switch_and_a_drag_turns_the_knob_outside_the_widget(app):
    switch = shown(korvex.qt.ControlWidget("KORVEX.ToggleSwitchCtrl"))
    events = []
    switch.on("ToggleStateChanged", lambda state: events.append(bool(state)))
    QtTest.QTest.mouseClick(switch, QtCore.Qt.MouseButton.LeftButton, pos=QtCore.QPoint(18, 48))
    assert switch.control.Value and events == [True]

    knob = shown(korvex.qt.ControlWidget("KORVEX.KnobCtrl"))
    centre = QtCore.QPoint(48, 48)
    QtTest.QTest.mousePress(knob, QtCore.Qt.MouseButton.LeftButton, pos=centre)
    QtTest.QTest.mouseMove(knob, QtCore.QPoint(48, -200))  # straight up, far outside
    assert knob.control.Pointer.Value == pytest.approx(5.0)
    QtTest.QTest.mouseRelease(knob, QtCore.Qt.MouseButton.LeftButton, pos=QtCore.QPoint(48, -200))


def test_alt_mnemonic_reaches_an_unfocused_switch(app):
    window = QtWidgets.QWidget()
    layout = QtWidgets.QVBoxLayout(window)
    edit = QtWidgets.QLineEdit()
    pump = korvex.qt.ControlWidget("KORVEX.ToggleSwitchCtrl")
    pump.control.Caption = "&Pump"
    layout.addWidget(edit)
    layout.addWidget(pump)
    window.show()
    window.activateWindow()
    assert QtTest.QTest.qWaitForWindowActive(window)
    edit.setFocus()
    QtTest.QTest.keyClick(edit, QtCore.Qt.Key.Key_P, QtCore.Qt.KeyboardModifier.AltModifier)
    assert pump.control.Value
    assert edit.text() == ""


def test_a_gauges_mnemonic_takes_the_focus_from_another_control(app):
    window = QtWidgets.QWidget()
    layout = QtWidgets.QVBoxLayout(window)
    pump = korvex.qt.ControlWidget("KORVEX.ToggleSwitchCtrl")
    gain = korvex.qt.ControlWidget("KORVEX.sliderCtrl")
    trim = korvex.qt.ControlWidget("KORVEX.KnobCtrl")
    for widget, caption in ((pump, "&Pump"), (gain, "&Gain"), (trim, "&Trim")):
        widget.control.Caption = caption
        layout.addWidget(widget)
    window.show()
    window.activateWindow()
    assert QtTest.QTest.qWaitForWindowActive(window)
    pump.setFocus()
    alt = QtCore.Qt.KeyboardModifier.AltModifier
    # The key goes to the focused switch; the slider's mnemonic moves the focus, and stays moved.
    QtTest.QTest.keyClick(pump, QtCore.Qt.Key.Key_G, alt)
    assert gain.hasFocus() and not pump.control.Value
    QtTest.QTest.keyClick(gain, QtCore.Qt.Key.Key_T, alt)
    assert trim.hasFocus()
    QtTest.QTest.keyClick(trim, QtCore.Qt.Key.Key_P, alt)  # the switch flips where it is
    assert pump.control.Value and trim.hasFocus()


def test_property_dialog_writes_on_apply_only(app):
    led = korvex.qt.ControlWidget("KORVEX.LedCtrl")
    seen = {}

    def work():
        dialog = QtWidgets.QApplication.activeModalWidget()
        assert isinstance(dialog, korvex.qt.PropertyDialog)
        caption = dialog.field_widget(0, "Caption")
        QtTest.QTest.keyClicks(caption, "Pump")
        seen["before"] = led.control.Caption
        QtTest.QTest.mouseClick(dialog.apply_button, QtCore.Qt.MouseButton.LeftButton)
        seen["after"] = led.control.Caption
        QtTest.QTest.keyClicks(caption, "X")
        dialog.reject()

    QtCore.QTimer.singleShot(50, work)
    assert led.show_property_pages()
    assert seen == {"before": "", "after": "Pump"}
    assert led.control.Caption == "Pump"
