# Property pages from Python: the frame ShowPropertyPages opens, worked as a user works it.
import pytest

import korvex

PNG = b"\x89PNG\r\n\x1a\n"


@pytest.fixture
def slider(container):
    return container.create("KORVEX.SliderCtrl", name="Slider1")


@pytest.mark.parametrize(
    "prog_id, captions",
    [
        ("KORVEX.LedCtrl", ["General", "Other"]),
        ("KORVEX.SliderCtrl", ["General", "Scale", "Alarms", "Ticks", "Labels", "Pointer"]),
        (
            "KORVEX.StripChartCtrl.1",
            ["General", "Axes appearance", "Axes scale", "Axes ticks", "Axes labels", "Plots",
             "History"],
        ),
    ],
)
def test_frame_lists_the_controls_pages_in_tab_order(container, prog_id, captions):
    control = container.create(prog_id)
    frame = korvex.PropertyFrame(control)
    assert [p.caption for p in frame.pages] == captions
    assert len(frame) == len(captions) and frame.missing_pages == []
    assert frame.active == 0 and frame.pages[0].active and not frame.pages[-1].active
    assert frame[captions[-1]].index == len(captions) - 1 and frame[-1].caption == captions[-1]
    assert all(p.prog_id for p in frame.pages)


def test_fields_read_what_the_control_holds(led):
    led.Caption = "Pump"
    led.BorderStyle = 2
    page = korvex.PropertyFrame(led)["General"]
    assert page.field_names == ["Caption", "Font", "Border", "Background", "Enabled"]
    caption = page["Caption"]
    assert (caption.kind, caption.text, caption.label, caption.max_chars) == ("edit", "Pump",
                                                                              "&Caption", 16)
    border = page.field("Border")
    assert border.kind == "drop_list" and border.selection == 2
    assert border.selected == "Sunken border" and len(border.entries) == 5
    assert page["Font"].kind == "font_button" and page["Font"].caption == "&Font ..."
    statics = [f for f in page.fields if f.kind == "static"]
    assert statics and all(f.name is None for f in statics)
    x, y, w, h = caption.rect
    assert w > 0 and h > 0


def test_edits_reach_the_control_on_apply_only(led):
    frame = korvex.PropertyFrame(led)
    page = frame.pages[0]
    assert not frame.can_apply
    assert page.enter_text("Caption", "Valve and more than sixteen")
    assert page["Caption"].text == "Valve and more t"  # cut at the limit
    assert page.select("Border", "Raised border")
    assert page.dirty and frame.can_apply
    assert led.Caption == "" and led.BorderStyle == 0  # nothing written yet
    assert frame.apply()
    assert (led.Caption, led.BorderStyle) == ("Valve and more t", 3)
    assert not frame.can_apply and not page.dirty


def test_cancel_writes_nothing_and_ok_closes(led):
    frame = korvex.PropertyFrame(led)
    frame.pages[0].enter_text("Caption", "Lost")
    frame.cancel()
    assert frame.closed and led.Caption == ""

    frame = korvex.PropertyFrame(led)
    frame.pages[0].enter_text("Caption", "Kept")
    assert frame.ok() and frame.closed and led.Caption == "Kept"


def test_second_page_and_its_list_entries(container):
    switch = container.create("KORVEX.ToggleSwitchCtrl")
    frame = korvex.PropertyFrame(switch)
    frame.active = 1
    other = frame.active_page
    assert other.active and other.caption == "Other"
    assert other["Style"].entries == ["Vertical", "Horizontal"]
    assert other.select("Style", 1) and frame.apply()
    assert switch.Style


def test_a_failed_check_shows_its_message_and_keeps_the_focus(slider):
    frame = korvex.PropertyFrame(slider)
    frame.active = 1
    scale = frame.pages[1]
    assert scale.caption == "Scale"
    scale.enter_text("Min", "0")
    scale.set_check("Log", True)
    assert not frame.apply()
    assert frame.messages[-1]["help_context"] == 109
    assert frame.messages[-1]["text"].startswith("Scale minimum and maximum must be greater")
    assert scale.focused == "Min" and scale.dirty and frame.active == 1
    assert not slider.LinearScale.Log


def test_colour_and_font_dialogs_answer_through_the_frame(led):
    frame = korvex.PropertyFrame(led)
    page = frame.pages[0]
    seen = {}

    def font_answer(initial):
        seen.update(initial)
        return {"name": "Courier New", "size": 12, "weight": 700, "color": 0x0000C8}

    frame.choose_color = lambda initial: 0x030201
    frame.choose_font = font_answer
    assert frame.choose_font is font_answer
    with pytest.raises(TypeError):
        frame.choose_color = 5
    assert page.click("Background") and page["Background"].color == 0x030201
    assert page.click("Font")
    assert seen["size"] == pytest.approx(8.25) and seen["height"] == -11
    assert frame.apply()
    assert led.BackColor == 0x030201 and led.ForeColor == 0x0000C8
    assert (led.Font.Name, led.Font.Size, led.Font.Bold) == ("Courier New", 12, True)

    # A cancelled dialog changes nothing.
    frame.choose_color = lambda initial: None
    page.click("Background")
    assert not page.dirty


def test_an_untouched_font_keeps_its_size(led):
    led.Font.Size = 8
    frame = korvex.PropertyFrame(led)
    frame.pages[0].enter_text("Caption", "Pump")
    assert frame.apply()
    assert led.Font.Size == 8


def test_several_controls_edit_together(container):
    a = container.create("KORVEX.LedCtrl", name="A")
    b = container.create("KORVEX.LedCtrl", name="B")
    a.Caption, b.Caption = "Pump", "Valve"
    frame = korvex.PropertyFrame([a, b])
    page = frame.pages[0]
    assert page["Caption"].text == ""  # they disagree
    page.set_check("Enabled", False)
    assert frame.apply()
    assert (a.Caption, b.Caption) == ("Pump", "Valve")
    assert not a.Enabled and not b.Enabled


def test_hidden_fields_refuse_and_unknown_ones_raise(container, led):
    frame_control = container.create("KORVEX.ThreeDframeCtrl")
    page = korvex.PropertyFrame(frame_control).pages[0]
    assert not page["Enabled"].visible
    assert page.set_check("Enabled", False) is False
    with pytest.raises(KeyError, match="Caption"):
        page.field("NoSuchField")
    with pytest.raises(ValueError):
        korvex.PropertyFrame(led).pages[0].select("Border", "Dotted border")
    with pytest.raises(IndexError):
        korvex.PropertyFrame(led)[5]


def test_pages_given_by_name_and_missing_ones(led):
    frame = korvex.PropertyFrame(led, pages=["KORVEX.LedPropPage.1", "Korvex.NoSuchPage"])
    assert [p.class_name for p in frame.pages] == ["CLedPropPage"]
    assert frame.missing_pages == ["Korvex.NoSuchPage"]


def test_selection_errors(led):
    with korvex.Container() as other:
        stranger = other.create("KORVEX.LedCtrl")
        with pytest.raises(ValueError, match="different containers"):
            korvex.PropertyFrame([led, stranger])
    with pytest.raises(ValueError):
        korvex.PropertyFrame([])
    with pytest.raises(TypeError):
        korvex.PropertyFrame([led, 3])


def test_show_property_pages_hands_the_modal_frame_to_the_handler(container, led):
    frames = []

    def user(frame):
        frames.append(frame)
        assert [p.caption for p in frame.pages] == ["General", "Other"]
        frame.pages[0].enter_text("Caption", "From the frame")
        assert frame.ok()

    container.set_property_frame_handler(user)
    assert led.ShowPropertyPages()
    assert led.Caption == "From the frame"
    assert frames[0].closed
    with pytest.raises(RuntimeError, match="closed"):
        frames[0].pages

    def failing(frame):
        raise ValueError("the user walked away")

    container.set_property_frame_handler(failing)
    with pytest.raises(korvex.AutomationError, match="walked away"):
        led.ShowPropertyPages()
    container.set_property_frame_handler(None)
    led.ShowPropertyPages()
    assert len(frames) == 1  # the handler is gone


def test_pictures_of_pages_and_frames(led):
    frame = korvex.PropertyFrame(led)
    assert frame.render()[:8] == PNG
    picture = frame.render_array()
    page_picture = frame.pages[0].render_array()
    assert picture.shape[1] > page_picture.shape[1] and picture.shape[2] == 3
    assert frame.pages[0].render()[:8] == PNG
    assert korvex.render_page(led, 1)[:8] == PNG
    with pytest.raises(IndexError):
        korvex.render_page(led, 2)
