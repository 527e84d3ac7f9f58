/*
 * Turns plain scene descriptions into Qwt widgets that are painted into memory images, so that a
 * benchmark can time Qwt's drawing without a screen. start() must run first, because Qt needs its
 * application object before a widget is built, and each widget must be destroyed before stop().
 * The factory functions set up a widget and finish with ready(), which lays it out and allocates
 * the image that paint() renders into. For knobs and dials, labelDecimals chooses the look: zero
 * or more gives the Korvex-like scale of RoundScale, a negative value Qwt's own. A plot can also
 * scroll, which changes its samples and leaves the drawing to the next paint.
 */
#include "qwt_peer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVector>
#include <qwt_dial.h>
#include <qwt_dial_needle.h>
#include <qwt_knob.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_round_scale_draw.h>
#include <qwt_scale_div.h>
#include <qwt_scale_map.h>
#include <qwt_slider.h>
#include <qwt_thermo.h>

#include <cstdlib>

namespace qwt_peer {
namespace {

std::unique_ptr<QApplication> application;

void showOffscreen(QWidget& w, int width, int height) {
    w.resize(width, height);
    // Must be set before show(). Showing and processing the events gets polishing and layout done
    // here, not in the first timed paint.
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QApplication::processEvents();
}

// Owns one Qwt widget and its target image. Set the widget up first, then call ready(), then
// paint(): until ready() has run the image is null and has no pixels to draw into.
template <class W> class Rendered : public Widget {
public:
    // The arguments reach the widget's constructor as lvalues, which suits simple values such as
    // an orientation.
    template <class... Args> explicit Rendered(Args&&... args) : widget(args...) {}
    void ready(int width, int height) {
        showOffscreen(widget, width, height);
        // Sized from the widget, not from the arguments, since a minimum size can keep resize()
        // from giving the size asked for.
        image = QImage(widget.size(), QImage::Format_RGB32);
    }
    void paint() override { widget.render(&image); }
    void savePng(const std::string& path) override {
        // Goes through the virtual paint(), so the picture shows the current state and a
        // subclass's extra paint steps apply here too.
        paint();
        image.save(QString::fromStdString(path));
    }
    W widget;
    QImage image;
};

// Takes red from the high byte: 0xFF8000 gives 255, 128, 0.
QColor colourOf(unsigned rgb) {
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

// Every major tick of the scene and `minorSteps - 1` minor ticks between each two.
QwtScaleDiv scaleDivOf(const GaugeScene& scene) {
    QList<double> minor, major;
    // majorSteps must be at least 1. With 0 to 10, 5 major and 4 minor steps, the step is 2:
    // majors at 0, 2, 4, 6, 8 and 10, minors at 0.5, 1 and 1.5 in the first interval.
    const double step = (scene.max - scene.min) / scene.majorSteps;
    for (int i = 0; i <= scene.majorSteps; ++i) {
        // Computed from the index rather than by repeated adding, so rounding errors do not build
        // up towards the maximum.
        const double at = scene.min + i * step;
        major << at;
        // No minor ticks follow the last major tick, as they would lie beyond the maximum.
        if (i < scene.majorSteps)
            for (int j = 1; j < scene.minorSteps; ++j)
                minor << at + j * step / scene.minorSteps;
    }
    return QwtScaleDiv(scene.min, scene.max, minor, QList<double>(), major);
}

// A round scale drawn as Korvex draws its circular scales: the zone ring under the ticks,
// its edges outlined, labels with a fixed count of decimals, no antialiasing.
class RoundScale : public QwtRoundScaleDraw {
public:
    explicit RoundScale(const GaugeScene& scene) : scene_(scene) {
        setTickLength(QwtScaleDiv::MajorTick, scene.ringWidth);
        setTickLength(QwtScaleDiv::MediumTick, scene.ringWidth / 2);
        setTickLength(QwtScaleDiv::MinorTick, scene.ringWidth / 2);
        setSpacing(1);
        // The backbone is the arc at the scale's radius, the ring's inner edge; draw() adds the
        // outer edge under the same flag.
        enableComponent(QwtAbstractScaleDraw::Backbone, scene.outlines);
    }
    void draw(QPainter* painter, const QPalette& palette) const override {
        // Set before save(), so the restore() below leaves it off for the ticks and labels too.
        painter->setRenderHint(QPainter::Antialiasing, false);
        const QPointF c = center();
        const double r = radius(), outerR = r + scene_.ringWidth;
        const QRectF inner(c.x() - r, c.y() - r, 2 * r, 2 * r);
        const QRectF outer(c.x() - outerR, c.y() - outerR, 2 * outerR, 2 * outerR);
        // Scale angles run clockwise from 12 o'clock, the painter's anticlockwise from 3.
        const auto qtAngle = [&](double v) { return 90.0 - scaleMap().transform(v); };
        painter->save();
        painter->setPen(Qt::NoPen);
        for (const Zone& z : scene_.zones) {
            // Scale angles of -130 and 130 give a start of 220 and a sweep of -40 - 220 = -260;
            // the negative sign means clockwise.
            const double start = qtAngle(z.from), sweep = qtAngle(z.to) - start;
            QPainterPath path;
            // Without this move the path would begin with a line from the point (0, 0).
            path.arcMoveTo(outer, start);
            path.arcTo(outer, start, sweep);
            // Runs back along the inner edge with the opposite sweep, so the path encloses just
            // the band between the two radii.
            path.arcTo(inner, start + sweep, -sweep);
            path.closeSubpath();
            painter->fillPath(path, colourOf(z.rgb));
        }
        if (scene_.outlines) {
            painter->setPen(QPen(Qt::black, 0));
            const double start = qtAngle(scene_.min), sweep = qtAngle(scene_.max) - start;
            // drawArc counts in sixteenths of a degree: 220 becomes 3520.
            painter->drawArc(outer, qRound(start * 16), qRound(sweep * 16));
        }
        painter->restore();
        // Qwt's dial hands its scale the text colour for the ticks: take the scene's colours.
        QPalette colours = palette;
        // styleRound gives WindowText the background colour, so ticks drawn with the palette as
        // passed in would not show.
        colours.setColor(QPalette::WindowText, colourOf(scene_.tickRgb));
        colours.setColor(QPalette::Text, colourOf(scene_.labelRgb));
        QwtRoundScaleDraw::draw(painter, colours);
    }
    QwtText label(double value) const override {
        return QwtText(QString::number(value, 'f', scene_.labelDecimals));
    }

private:
    GaugeScene scene_;
};

// Colours and label font of a round gauge.
void styleRound(QWidget& w, const GaugeScene& scene) {
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, colourOf(scene.background));
    palette.setColor(QPalette::Base, colourOf(scene.background));
    // The dial fills the disc inside its scale with the window text colour.
    palette.setColor(QPalette::WindowText, colourOf(scene.background));
    palette.setColor(QPalette::Text, colourOf(scene.labelRgb));
    w.setPalette(palette);
    QFont font("Liberation Sans");
    // A size in pixels keeps the labels the same height whatever the platform's font resolution.
    font.setPixelSize(scene.labelPixels);
    w.setFont(font);
}

// Qwt's dial keeps its scale and frame in a pixmap between paints; Korvex keeps no picture,
// so each paint here starts from an empty cache. Qwt turns antialiasing on for the dial;
// these overrides turn it off again.
class AliasedDial : public QwtDial {
public:
    void dropCache() { invalidateCache(); }

protected:
    void drawContents(QPainter* painter) const override {
        painter->setRenderHint(QPainter::Antialiasing, false);
        QwtDial::drawContents(painter);
    }
    void drawNeedle(QPainter* painter, const QPointF& centre, double radius, double direction,
                    QPalette::ColorGroup group) const override {
        painter->setRenderHint(QPainter::Antialiasing, false);
        QwtDial::drawNeedle(painter, centre, radius, direction, group);
    }
};

// Drops the cache before each paint; savePng() comes through here as well.
class DialWidget : public Rendered<AliasedDial> {
public:
    void paint() override {
        widget.dropCache();
        Rendered<AliasedDial>::paint();
    }
};

// Body and marker are drawn by separate virtual calls, so each turns antialiasing off for itself.
class AliasedKnob : public QwtKnob {
protected:
    void drawKnob(QPainter* painter, const QRectF& rect) const override {
        painter->setRenderHint(QPainter::Antialiasing, false);
        QwtKnob::drawKnob(painter, rect);
    }
    void drawMarker(QPainter* painter, const QRectF& rect, double angle) const override {
        painter->setRenderHint(QPainter::Antialiasing, false);
        QwtKnob::drawMarker(painter, rect, angle);
    }
};

// Builds the Korvex-like knob. A radius of 50 gives a width of 2 * (50 - 4) = 92; a radius of 4 or
// less keeps Qwt's own width.
std::unique_ptr<Widget> roundKnob(const GaugeScene& scene) {
    auto w = std::make_unique<Rendered<AliasedKnob>>();
    QwtKnob& knob = w->widget;
    // The knob takes ownership of the scale draw.
    knob.setScaleDraw(new RoundScale(scene));
    knob.setScale(scaleDivOf(scene));
    styleRound(knob, scene);
    knob.setTotalAngle(260);
    knob.setMarkerStyle(QwtKnob::Tick);
    // Qwt's ticks stand 4 pixels outside the knob.
    if (scene.radius > 4) knob.setKnobWidth(2 * (scene.radius - 4));
    // Comes after the scale, because Qwt holds the value within the current range.
    knob.setValue(scene.value);
    w->ready(scene.width, scene.height);
    return w;
}

// curves_ and samples_ run parallel to scene_.curves, one entry per curve. The curve pointers do
// not own: the plot deletes its attached items.
class Plot : public Rendered<QwtPlot> {
public:
    explicit Plot(const PlotScene& scene) : scene_(scene) {
        QwtPlot& plot = widget;
        // Keeps setSamples() from starting a replot of its own, so drawing happens when paint()
        // asks for it.
        plot.setAutoReplot(false);
        plot.setCanvasBackground(QColor(0xF0, 0xE6, 0xDC));
        auto* canvas = new QwtPlotCanvas();
        // Every paint draws everything, as the other side's paint does.
        canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
        canvas->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        plot.setCanvas(canvas);
        plot.setAxisScale(QwtPlot::xBottom, scene.x.min, scene.x.max,
                          (scene.x.max - scene.x.min) / scene.x.intervals);
        plot.setAxisScale(QwtPlot::yLeft, scene.y.min, scene.y.max,
                          (scene.y.max - scene.y.min) / scene.y.intervals);
        plot.setAxisMaxMinor(QwtPlot::xBottom, scene.x.minorSteps);
        plot.setAxisMaxMinor(QwtPlot::yLeft, scene.y.minorSteps);
        if (scene.grid) {
            auto* grid = new QwtPlotGrid();
            grid->setPen(QColor(0x80, 0x80, 0x80), 0.0);
            grid->attach(&plot);
        }
        for (const Curve& c : scene.curves) {
            auto* curve = new QwtPlotCurve();
            curve->setRenderHint(QwtPlotItem::RenderAntialiased, false);
            curve->setPen(colourOf(c.rgb), c.width);
            // A positive visible count shows just the first samples, and each curve needs at least
            // that many x and y values. Otherwise the whole curve is shown.
            const int n = scene.visible > 0 ? scene.visible : static_cast<int>(c.x.size());
            QVector<QPointF> samples(n);
            for (int i = 0; i < n; ++i)
                samples[i] =
                    QPointF(c.x[static_cast<std::size_t>(i)], c.y[static_cast<std::size_t>(i)]);
            curve->setSamples(samples);
            curve->attach(&plot);
            curves_.push_back(curve);
            samples_.push_back(samples);
        }
        // The first sample not yet shown: with 1000 visible, scrolling goes on at index 1000.
        next_ = scene.visible;
        ready(scene.width, scene.height);
        // Automatic replots are off, so the axes and items set above are brought up to date by
        // hand.
        plot.replot();
    }
    // The x values stay and the y values move one place: 1, 2, 3 followed by 4 becomes 2, 3, 4.
    // The axes are fixed, so no replot is needed before the next paint. Each curve needs at least
    // one sample.
    void scroll() override {
        // The newest sample enters at the right, the oldest leaves at the left.
        for (std::size_t p = 0; p < curves_.size(); ++p) {
            QVector<QPointF>& s = samples_[p];
            const std::vector<double>& data = scene_.curves[p].y;
            for (int i = 0; i + 1 < s.size(); ++i)
                s[i].setY(s[i + 1].y());
            // Wraps round at the end of the data: with 5000 values, index 5000 reads the first
            // again.
            s[s.size() - 1].setY(data[static_cast<std::size_t>(next_) % data.size()]);
            curves_[p]->setSamples(s);
        }
        // Advanced once after the loop, so all curves take their new value from the same position.
        ++next_;
    }

private:
    PlotScene scene_;
    std::vector<QwtPlotCurve*> curves_;
    std::vector<QVector<QPointF>> samples_;
    int next_ = 0;
};

} // namespace

// A platform already chosen in the environment is kept. QApplication holds on to argc by reference
// and to argv, so both must outlive it.
void start(int& argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = std::make_unique<QApplication>(argc, argv);
}

void stop() {
    application.reset();
}

std::unique_ptr<Widget> plot(const PlotScene& scene) {
    return std::make_unique<Plot>(scene);
}

std::unique_ptr<Widget> knob(const GaugeScene& scene) {
    if (scene.labelDecimals >= 0) return roundKnob(scene);
    auto w = std::make_unique<Rendered<QwtKnob>>();
    w->widget.setScale(scene.min, scene.max);
    // An upper limit, not an exact count: Qwt picks a round step itself, unlike the explicit ticks
    // of scaleDivOf.
    w->widget.setScaleMaxMajor(scene.majorSteps);
    w->widget.setScaleMaxMinor(scene.minorSteps);
    w->widget.setTotalAngle(260);
    w->widget.setValue(scene.value);
    w->ready(scene.width, scene.height);
    return w;
}

std::unique_ptr<Widget> dial(const GaugeScene& scene) {
    auto w = std::make_unique<DialWidget>();
    QwtDial& dial = w->widget;
    if (scene.labelDecimals >= 0) {
        dial.setScaleDraw(new RoundScale(scene));
        dial.setScale(scaleDivOf(scene));
        styleRound(dial, scene);
        dial.setLineWidth(0);
        // No centre knob, and the same colour twice for a needle of one flat colour.
        auto* needle = new QwtDialSimpleNeedle(QwtDialSimpleNeedle::Arrow, false,
                                               colourOf(scene.needleRgb), colourOf(scene.needleRgb));
        needle->setWidth(6);
        dial.setNeedle(needle);
    } else {
        dial.setScale(scene.min, scene.max);
        dial.setScaleMaxMajor(scene.majorSteps);
        dial.setScaleMaxMinor(scene.minorSteps);
        dial.setLineWidth(4);
        dial.setFrameShadow(QwtDial::Sunken);
        dial.setNeedle(new QwtDialSimpleNeedle(QwtDialSimpleNeedle::Arrow, true, Qt::red));
    }
    // The Korvex dial: 260 degrees, symmetric about the top.
    dial.setOrigin(140);
    // Counted clockwise from 3 o'clock, the arc runs from 140 to 400; its middle, 270, is the top.
    dial.setScaleArc(0, 260);
    dial.setValue(scene.value);
    w->ready(scene.width, scene.height);
    return w;
}

std::unique_ptr<Widget> thermo(const GaugeScene& scene) {
    auto w = std::make_unique<Rendered<QwtThermo>>();
    w->widget.setScale(scene.min, scene.max);
    w->widget.setScaleMaxMajor(scene.majorSteps);
    w->widget.setScaleMaxMinor(scene.minorSteps);
    w->widget.setValue(scene.value);
    // Last, so that layout and image size take in all the settings above.
    w->ready(scene.width, scene.height);
    return w;
}

std::unique_ptr<Widget> slider(const GaugeScene& scene) {
    // The orientation is passed through Rendered to the slider's constructor.
    auto w = std::make_unique<Rendered<QwtSlider>>(Qt::Vertical);
    w->widget.setScale(scene.min, scene.max);
    w->widget.setScaleMaxMajor(scene.majorSteps);
    w->widget.setScaleMaxMinor(scene.minorSteps);
    w->widget.setValue(scene.value);
    w->ready(scene.width, scene.height);
    return w;
}

} // namespace qwt_peer
