"""korvex.qt: Korvex controls as PyQt6 widgets.

    from PyQt6.QtWidgets import QApplication
    import korvex.qt

    app = QApplication([])
    w = korvex.qt.ControlWidget("KORVEX.KnobCtrl")
    w.control.Pointer.Value = 3                    # the control, late-bound as everywhere
    w.on("KnobRotate", lambda value: print(value.value))    # events as callbacks ...
    w.fired.connect(lambda name, args: print(name, args))   # ... or as a Qt signal
    w.show()
    app.exec()

The widget holds the control in a container of its own whose desktop is the widget's size.
It paints the desktop's pixels (only what changed, whole pixels at any device-pixel ratio),
forwards the mouse (with capture: a drag that leaves the widget keeps tracking), the keys,
the focus and the wheel, shows the control's cursors, answers ShowPropertyPages from the
context menu's "Properties..." through the module's page model, and routes Alt + a caption's
mnemonic to whichever control of the window has it.
"""

from PyQt6 import QtCore, QtGui, QtWidgets

from . import _korvex

__all__ = ["ControlWidget", "PropertyDialog"]

_K = QtCore.Qt.Key
# Qt keys as virtual keys (US layout: letters and digits are their upper-case codes).
_KEYS = {int(k.value): vk for k, vk in (
    (_K.Key_Backspace, 0x08), (_K.Key_Tab, 0x09), (_K.Key_Return, 0x0D), (_K.Key_Enter, 0x0D),
    (_K.Key_Shift, 0x10), (_K.Key_Control, 0x11), (_K.Key_Alt, 0x12), (_K.Key_Escape, 0x1B),
    (_K.Key_Space, 0x20), (_K.Key_PageUp, 0x21), (_K.Key_PageDown, 0x22), (_K.Key_End, 0x23),
    (_K.Key_Home, 0x24), (_K.Key_Left, 0x25), (_K.Key_Up, 0x26), (_K.Key_Right, 0x27),
    (_K.Key_Down, 0x28), (_K.Key_Insert, 0x2D), (_K.Key_Delete, 0x2E))}
_MODIFIER_KEYS = (0x10, 0x11, 0x12)
_MODIFIERS = ((QtCore.Qt.KeyboardModifier.ShiftModifier, 0x10),
              (QtCore.Qt.KeyboardModifier.ControlModifier, 0x11),
              (QtCore.Qt.KeyboardModifier.AltModifier, 0x12))


def _virtual_key(key):
    k = int(key.value) if hasattr(key, "value") else int(key)
    if 0x41 <= k <= 0x5A or 0x30 <= k <= 0x39:
        return k
    if int(_K.Key_F1.value) <= k <= int(_K.Key_F12.value):
        return 0x70 + k - int(_K.Key_F1.value)
    return _KEYS.get(k, 0)


def _image(pixels, width, height):
    return QtGui.QImage(pixels, width, height, width * 4, QtGui.QImage.Format.Format_RGB32).copy()


def _rects(region):
    """The rectangles of a QRegion (PyQt6 iterates them from 6.5 on only)."""
    try:
        return list(region)
    except TypeError:
        return [region.boundingRect()]


def _changed(old, new):
    """The rows that differ between two images of one size, as one rectangle (or None)."""
    if old is None or old.size() != new.size():
        return new.rect()
    stride = new.bytesPerLine()
    a, b = old.constBits().asstring(old.sizeInBytes()), new.constBits().asstring(new.sizeInBytes())
    if a == b:
        return None
    rows = [y for y in range(new.height()) if a[y * stride:(y + 1) * stride] != b[y * stride:(y + 1) * stride]]
    return QtCore.QRect(0, rows[0], new.width(), rows[-1] - rows[0] + 1)


class _MnemonicRouter(QtCore.QObject):
    """Offers every Alt+key press in a window to its ControlWidgets' mnemonics first."""

    _installed = None

    @classmethod
    def install(cls):
        app = QtWidgets.QApplication.instance()
        if app is None or cls._installed is not None:
            return
        cls._installed = cls(app)
        app.installEventFilter(cls._installed)

    def eventFilter(self, watched, event):
        if event.type() != QtCore.QEvent.Type.KeyPress or not isinstance(watched, QtWidgets.QWidget):
            return False
        mods = event.modifiers()
        if not (mods & QtCore.Qt.KeyboardModifier.AltModifier) or (mods & QtCore.Qt.KeyboardModifier.ControlModifier):
            return False
        vk = _virtual_key(event.key())
        if vk == 0 or vk in _MODIFIER_KEYS:
            return False
        top = watched.window()
        widgets, w = [], top
        while True:  # the window's controls in Tab order
            if isinstance(w, ControlWidget) and w.isVisible() and w.isEnabled():
                widgets.append(w)
            w = w.nextInFocusChain()
            if w is None or w is top:
                break
        if not widgets:
            return False
        focused = next((c.control for c in widgets if c.hasFocus()), None)
        taken = _korvex._qt_route_mnemonic([c.control for c in widgets], focused, vk)
        if taken < 0:
            return False
        widgets[taken]._present()
        return True


class ControlWidget(QtWidgets.QWidget):
    """A Korvex control in a PyQt6 widget: ControlWidget(prog_id, parent=None, stream=None,
    bag=None, user_mode=True). `control` is the korvex.Control; `fired(name, args)` is emitted
    for every event, and on(name, callback) calls callback(*args) for the events of that name."""

    fired = QtCore.pyqtSignal(str, list)

    def __init__(self, prog_id, parent=None, *, stream=None, bag=None, user_mode=True):
        super().__init__(parent)
        self._container = _korvex.Container(user_mode=user_mode, size=(1, 1))
        self.control = self._container.create(prog_id, stream=stream, bag=bag, position=(0, 0))
        self._callbacks = {}
        self._shown = None
        self._cursor_name = "IDC_ARROW"
        self._fed = None
        self._queued = False
        self._held = set()  # modifier keys the control has seen go down
        self.setFocusPolicy(QtCore.Qt.FocusPolicy.StrongFocus)
        self.setMouseTracking(True)
        self.setAttribute(QtCore.Qt.WidgetAttribute.WA_OpaquePaintEvent)
        self._hint = QtCore.QSize(*_korvex._qt_extent(self.control))
        self.control.connect(_weak_method(self._deliver))
        _korvex._qt_set_activity_listener(self.control, _weak_method(self._present_soon))
        _MnemonicRouter.install()
        self._container.set_property_frame_handler(_weak_frame_handler(self))
        self.resize(self._hint)

    # --- the control's side ---
    def on(self, name, callback):
        """callback(*args) for every event `name` (by-reference arguments are korvex.ByRef)."""
        self._callbacks.setdefault(name, []).append(callback)

    def _deliver(self, name, *args):
        for callback in list(self._callbacks.get(name, ())):
            callback(*args)
        self.fired.emit(name, [a.value if isinstance(a, _korvex.ByRef) else a for a in args])
        self._present_soon()

    def close_control(self):
        """Releases the control and its container (the widget shows nothing afterwards)."""
        if self._container is not None:
            _korvex._qt_set_activity_listener(self.control, None)
            self._container.close()
            self._container = None

    def sizeHint(self):
        return QtCore.QSize(self._hint)

    def show_property_pages(self):
        """The control's property pages in a modal PropertyDialog; False when it has none."""
        return bool(self.control.ShowPropertyPages())

    # --- showing the desktop ---
    def _present_soon(self):
        if not self._queued:
            self._queued = True
            QtCore.QTimer.singleShot(0, self._present)

    def _present(self):
        self._queued = False
        if self._container is None:
            return
        image = _image(*_korvex._qt_screen(self.control))
        changed = _changed(self._shown, image)
        self._shown = image
        if changed is not None:
            self.update(changed)
        name, hot, picture, at = _korvex._qt_cursor(self.control)
        if name != self._cursor_name:
            self._cursor_name = name
            if picture is None:
                self.setCursor(QtCore.Qt.CursorShape.ArrowCursor)
            else:
                pixmap = QtGui.QPixmap.fromImage(QtGui.QImage(
                    picture[0], picture[1], picture[2], picture[1] * 4,
                    QtGui.QImage.Format.Format_ARGB32).copy())
                self.setCursor(QtGui.QCursor(pixmap, hot[0], hot[1]))
        if self._fed is not None and at != self._fed:
            self._fed = at  # the control moved the cursor (the Knob holds it on its rim)
            QtGui.QCursor.setPos(self.mapToGlobal(QtCore.QPoint(*at)))
        if self.control.has_focus and not self.hasFocus() and self.isVisible():
            self.setFocus(QtCore.Qt.FocusReason.ShortcutFocusReason)

    def paintEvent(self, event):
        painter = QtGui.QPainter(self)
        if self._shown is None:
            painter.fillRect(self.rect(), self.palette().window())
            return
        painter.setRenderHint(QtGui.QPainter.RenderHint.SmoothPixmapTransform, False)
        for rect in _rects(event.region()):
            painter.drawImage(rect, self._shown, rect)

    def resizeEvent(self, event):
        if self._container is None:
            return
        _korvex._qt_resize(self.control, self.width(), self.height())
        self._present()

    # --- input ---
    def _point(self, event):
        p = event.position()
        return int(p.x() // 1), int(p.y() // 1)

    @staticmethod
    def _button(event):
        return {QtCore.Qt.MouseButton.LeftButton: "left",
                QtCore.Qt.MouseButton.RightButton: "right"}.get(event.button())

    def _mouse(self, kind, event):
        button = self._button(event) if kind != "move" else "left"
        if self._container is None or button is None:
            return event.ignore()
        x, y = self._point(event)
        if kind == "move" and self._fed == (x, y):
            return
        self._fed = (x, y)
        _korvex._qt_mouse(self.control, kind, x, y, button)
        self._present()

    def mousePressEvent(self, event):
        self._mouse("down", event)

    def mouseReleaseEvent(self, event):
        self._mouse("up", event)

    def mouseDoubleClickEvent(self, event):
        self._mouse("double", event)

    def mouseMoveEvent(self, event):
        self._mouse("move", event)

    def wheelEvent(self, event):
        if self._container is None:
            return event.ignore()
        x, y = self._point(event)
        handled = _korvex._qt_wheel(self.control, x, y, event.angleDelta().y())
        self._present()
        event.setAccepted(handled)

    def _sync_modifiers(self, mods):
        for modifier, vk in _MODIFIERS:
            held = bool(mods & modifier)
            if held != (vk in self._held):
                (self.control.key_down if held else self.control.key_up)(vk)
                (self._held.add if held else self._held.discard)(vk)

    def keyPressEvent(self, event):
        if self._container is None:
            return event.ignore()
        self._sync_modifiers(event.modifiers())
        vk = _virtual_key(event.key())
        if vk and vk not in _MODIFIER_KEYS:
            self.control.key_down(vk)
        text = event.text()
        if not text and event.modifiers() & QtCore.Qt.KeyboardModifier.AltModifier and 0x30 <= vk <= 0x5A:
            text = chr(vk).lower()
        if text and (text >= " " or text in "\r\b\t\x1b") and \
                not event.modifiers() & QtCore.Qt.KeyboardModifier.ControlModifier:
            self.control.type_text(text[0])
        self._present()
        if event.key() == QtCore.Qt.Key.Key_Escape:
            event.ignore()

    def keyReleaseEvent(self, event):
        # Only the focused widget passes a key on: a key sent to the control's window would give
        # it the focus back (the release of a mnemonic that moved the focus elsewhere).
        if self._container is None or not self.hasFocus():
            return event.ignore()
        vk = _virtual_key(event.key())
        if vk and vk not in _MODIFIER_KEYS:
            self.control.key_up(vk)
        self._sync_modifiers(event.modifiers())
        self._present()

    def focusInEvent(self, event):
        super().focusInEvent(event)
        if self._container is not None:
            _korvex._qt_focus(self.control, True)
            self._present()

    def focusOutEvent(self, event):
        super().focusOutEvent(event)
        if self._container is not None:
            # Held modifiers are let go while the window still has the focus: a key sent to a
            # window without it would give it the focus back (and steal it from the widget that
            # took it, as a mnemonic does).
            self._sync_modifiers(QtCore.Qt.KeyboardModifier.NoModifier)
            _korvex._qt_focus(self.control, False)
            self._present()

    def contextMenuEvent(self, event):
        if self._container is None:
            return event.ignore()
        menu = QtWidgets.QMenu(self)
        properties = menu.addAction("Properties...")
        if menu.exec(event.globalPos()) is properties:
            self.show_property_pages()
            self._present()


def _color(bgr):
    return QtGui.QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF)


def _plain(caption):
    """A caption without its mnemonic marks ("&&" shows one ampersand)."""
    out, i = [], 0
    while i < len(caption):
        if caption[i] == "&" and i + 1 < len(caption):
            i += 1
        out.append(caption[i])
        i += 1
    return "".join(out)


class PropertyDialog(QtWidgets.QDialog):
    """A korvex.PropertyFrame as a modal dialog: one tab per page, native widgets laid out as
    the page's dialog places its fields, OK, Cancel and Apply with the frame's own rules
    (nothing is written before Apply, Cancel writes nothing, a refused entry shows its
    message and keeps the dialog open). Colour and font buttons open Qt's dialogs."""

    def __init__(self, frame, parent=None):
        super().__init__(parent)
        self.frame = frame
        self.setWindowTitle(frame.caption)
        frame.choose_color = self._choose_color
        frame.choose_font = self._choose_font
        self.tabs = QtWidgets.QTabWidget()
        self.tabs.setUsesScrollButtons(False)
        self._widgets = []  # per page: {field id: widget}
        font = QtGui.QFont("Liberation Sans")
        font.setPixelSize(11)
        for page in frame.pages:
            holder = QtWidgets.QWidget()
            holder.setFont(font)
            widgets = {}
            width = height = 0
            for field in page.fields:
                w = self._make(page, field, holder)
                if w is None:
                    continue
                x, y, fw, fh = field.rect
                if isinstance(w, QtWidgets.QComboBox):
                    fh = min(fh, w.sizeHint().height())
                w.setGeometry(x, y, fw, fh)
                width, height = max(width, x + fw), max(height, y + fh)
                if field.id >= 0:
                    w.setObjectName(field.name or "field%d" % field.id)
                    widgets[field.id] = (field, w)
                else:
                    widgets[id(w)] = (field, w)
            holder.setMinimumSize(width + 8, height + 8)
            self._widgets.append(widgets)
            self.tabs.addTab(holder, page.caption)
        self.tabs.currentChanged.connect(self._page_shown)
        buttons = QtWidgets.QDialogButtonBox()
        self.ok_button = buttons.addButton(QtWidgets.QDialogButtonBox.StandardButton.Ok)
        self.cancel_button = buttons.addButton(QtWidgets.QDialogButtonBox.StandardButton.Cancel)
        self.apply_button = buttons.addButton(QtWidgets.QDialogButtonBox.StandardButton.Apply)
        self.ok_button.clicked.connect(self.accept)
        self.cancel_button.clicked.connect(self.reject)
        self.apply_button.clicked.connect(self.apply)
        layout = QtWidgets.QVBoxLayout(self)
        layout.addWidget(self.tabs)
        layout.addWidget(buttons)
        self._showing = False
        self._messages = len(frame.messages)
        self._show_model()

    def field_widget(self, page_index, name):
        for field, w in self._widgets[page_index].values():
            if field.name == name:
                return w
        return None

    # --- widgets from fields ---
    def _make(self, page, field, parent):
        kind, fid = field.kind, field.id
        act = lambda call: (lambda *a: self._user(call, *a))  # noqa: E731
        if kind == "static":
            w = QtWidgets.QLabel(parent)
            w.setWordWrap(True)
            w.setAlignment(QtCore.Qt.AlignmentFlag.AlignLeft | QtCore.Qt.AlignmentFlag.AlignTop)
        elif kind == "group":
            w = QtWidgets.QGroupBox(field.caption, parent)
        elif kind == "edit":
            w = QtWidgets.QLineEdit(parent)
            w.textEdited.connect(act(lambda text: page.enter_text(fid, text)))
        elif kind == "check":
            w = QtWidgets.QCheckBox(field.caption, parent)
            w.clicked.connect(act(lambda on: page.set_check(fid, on)))
        elif kind in ("drop_list", "drop_edit", "line_style_list"):
            w = QtWidgets.QComboBox(parent)
            w.setEditable(kind == "drop_edit")
            w.activated.connect(act(lambda i: page.select(fid, i)))
            if w.isEditable():
                w.lineEdit().textEdited.connect(act(lambda text: page.enter_text(fid, text)))
        elif kind == "list_box":
            w = QtWidgets.QListWidget(parent)
            w.currentRowChanged.connect(act(lambda row: row >= 0 and page.select(fid, row)))
        elif kind in ("button", "color_button", "font_button"):
            w = QtWidgets.QPushButton(field.caption, parent)
            w.clicked.connect(act(lambda *_: page.click(fid)))
        elif kind == "list_view":
            w = QtWidgets.QTreeWidget(parent)
            w.setRootIsDecorated(False)
            w.itemChanged.connect(act(lambda item, column: column == 0 and page.edit_cell(
                fid, w.indexOfTopLevelItem(item), item.text(0))))
        else:  # a spin's buddy edit holds its value
            return None
        return w

    def _user(self, call, *args):
        if self._showing:
            return
        call(*args)
        self._show_model()

    def _show_model(self):
        self._showing = True
        try:
            for index, page in enumerate(self.frame.pages):
                fields = {f.id: f for f in page.fields if f.id >= 0}
                for key, (old, w) in self._widgets[index].items():
                    field = fields.get(key, old)
                    blocker = QtCore.QSignalBlocker(w)
                    self._show(field, w)
                    del blocker
            self.apply_button.setEnabled(self.frame.can_apply)
        finally:
            self._showing = False

    @staticmethod
    def _show(field, w):
        w.setVisible(field.visible)
        w.setEnabled(field.enabled)
        kind = field.kind
        if kind == "static":
            w.setText(_plain(field.text))
        elif kind == "edit":
            if field.max_chars:
                w.setMaxLength(field.max_chars)
            if w.text() != field.text:
                w.setText(field.text)
        elif kind == "check":
            w.setTristate(field.indeterminate)
            w.setCheckState(QtCore.Qt.CheckState.PartiallyChecked if field.indeterminate else
                            QtCore.Qt.CheckState.Checked if field.checked else
                            QtCore.Qt.CheckState.Unchecked)
        elif kind in ("drop_list", "drop_edit", "line_style_list"):
            if [w.itemText(i) for i in range(w.count())] != list(field.entries):
                w.clear()
                w.addItems(field.entries)
            w.setCurrentIndex(field.selection)
            if w.isEditable() and w.currentText() != field.text:
                w.setEditText(field.text)
        elif kind == "list_box":
            if [w.item(i).text() for i in range(w.count())] != list(field.entries):
                w.clear()
                w.addItems(field.entries)
            w.setCurrentRow(field.selection)
        elif kind == "color_button":
            pixmap = QtGui.QPixmap(20, 12)
            pixmap.fill(_color(field.color))
            w.setIcon(QtGui.QIcon(pixmap))
        elif kind == "list_view":
            w.setColumnCount(max(1, len(field.columns)))
            w.setHeaderLabels(field.columns)
            w.clear()
            for row in field.rows:
                item = QtWidgets.QTreeWidgetItem(w, list(row))
                item.setFlags(item.flags() | QtCore.Qt.ItemFlag.ItemIsEditable)

    # --- the frame's buttons and dialogs ---
    def _page_shown(self, index):
        if index >= 0:
            self.frame.active = index
            self._show_model()

    def _report(self):
        """Shows the message boxes the frame raised since the last look."""
        messages = self.frame.messages
        for m in messages[self._messages:]:
            QtWidgets.QMessageBox.critical(self, m.get("caption") or self.windowTitle(), m["text"])
        self._messages = len(messages)

    def _refused(self):
        self._report()
        self.tabs.blockSignals(True)
        self.tabs.setCurrentIndex(self.frame.active)
        self.tabs.blockSignals(False)
        w = self.field_widget(self.frame.active, self.frame.active_page.focused)
        if w is not None:
            w.setFocus()

    def apply(self):
        applied = self.frame.apply()
        self._show_model()
        if not applied:
            self._refused()
        return applied

    def accept(self):
        if self.frame.ok():
            super().accept()
        else:
            self._show_model()
            self._refused()

    def reject(self):
        self.frame.cancel()
        super().reject()

    def _choose_color(self, initial):
        chosen = QtWidgets.QColorDialog.getColor(_color(initial), self)
        if not chosen.isValid():
            return None
        return chosen.red() | chosen.green() << 8 | chosen.blue() << 16

    def _choose_font(self, initial):
        font = QtGui.QFont(initial.get("name", ""))
        font.setPointSizeF(max(1.0, float(initial.get("size", 8.0))))
        font.setWeight(QtGui.QFont.Weight(int(initial.get("weight", 400))))
        font.setItalic(bool(initial.get("italic")))
        font.setUnderline(bool(initial.get("underline")))
        font.setStrikeOut(bool(initial.get("strikeout")))
        chosen, ok = QtWidgets.QFontDialog.getFont(font, self)
        if not ok:
            return None
        answer = {"name": chosen.family(), "weight": int(chosen.weight().value),
                  "italic": chosen.italic(), "underline": chosen.underline(),
                  "strikeout": chosen.strikeOut()}
        if abs(chosen.pointSizeF() - float(initial.get("size", 0))) > 0.01:
            answer["size"] = chosen.pointSizeF()  # an untouched size keeps its exact height
        return answer


def _weak_frame_handler(widget):
    import weakref
    ref = weakref.ref(widget)

    def handler(frame):
        owner = ref()
        dialog = PropertyDialog(frame, owner.window() if owner is not None else None)
        dialog.exec()
        dialog.deleteLater()
    return handler


def _weak_method(method):
    """A callable that calls `method` while its object lives (no reference cycle through the
    control's desktop)."""
    import weakref
    ref = weakref.WeakMethod(method)

    def call(*args):
        bound = ref()
        if bound is not None:
            bound(*args)
    return call
