#include "qwt_peer.h"

#include <QApplication>
#include <QImage>
#include <QVector>
#include <qwt_dial.h>
#include <qwt_dial_needle.h>
#include <qwt_knob.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_slider.h>
#include <qwt_thermo.h>

#include <cstdlib>

namespace qwt_peer {
namespace {

std::unique_ptr<QApplication> application;

void showOffscreen(QWidget& w, int width, int height) {
    w.resize(width, height);
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    QApplication::processEvents();
}

template <class W> class Rendered : public Widget {
public:
    template <class... Args> explicit Rendered(Args&&... args) : widget(args...) {}
    void ready(int width, int height) {
        showOffscreen(widget, width, height);
        image = QImage(widget.size(), QImage::Format_RGB32);
    }
    void paint() override { widget.render(&image); }
    void savePng(const std::string& path) override {
        paint();
        image.save(QString::fromStdString(path));
    }
    W widget;
    QImage image;
};

QColor colourOf(unsigned rgb) {
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

class Plot : public Rendered<QwtPlot> {
public:
    explicit Plot(const PlotSpec& spec) : spec_(spec) {
        QwtPlot& plot = widget;
        plot.setAutoReplot(false);
        plot.setCanvasBackground(QColor(0xF0, 0xE6, 0xDC));
        auto* canvas = new QwtPlotCanvas();
        // Every paint draws everything, as the other side's paint does.
        canvas->setPaintAttribute(QwtPlotCanvas::BackingStore, false);
        canvas->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        plot.setCanvas(canvas);
        plot.setAxisScale(QwtPlot::xBottom, spec.x.min, spec.x.max,
                          (spec.x.max - spec.x.min) / spec.x.intervals);
        plot.setAxisScale(QwtPlot::yLeft, spec.y.min, spec.y.max,
                          (spec.y.max - spec.y.min) / spec.y.intervals);
        plot.setAxisMaxMinor(QwtPlot::xBottom, spec.x.minorSteps);
        plot.setAxisMaxMinor(QwtPlot::yLeft, spec.y.minorSteps);
        if (spec.grid) {
            auto* grid = new QwtPlotGrid();
            grid->setPen(QColor(0x80, 0x80, 0x80), 0.0);
            grid->attach(&plot);
        }
        for (const Curve& c : spec.curves) {
            auto* curve = new QwtPlotCurve();
            curve->setRenderHint(QwtPlotItem::RenderAntialiased, false);
            curve->setPen(colourOf(c.rgb), c.width);
            const int n = spec.visible > 0 ? spec.visible : static_cast<int>(c.x.size());
            QVector<QPointF> samples(n);
            for (int i = 0; i < n; ++i)
                samples[i] = QPointF(c.x[static_cast<std::size_t>(i)], c.y[static_cast<std::size_t>(i)]);
            curve->setSamples(samples);
            curve->attach(&plot);
            curves_.push_back(curve);
            samples_.push_back(samples);
        }
        next_ = spec.visible;
        ready(spec.width, spec.height);
        plot.replot();
    }
    void scroll() override {
        // The newest sample enters at the right, the oldest leaves at the left.
        for (std::size_t p = 0; p < curves_.size(); ++p) {
            QVector<QPointF>& s = samples_[p];
            const std::vector<double>& data = spec_.curves[p].y;
            for (int i = 0; i + 1 < s.size(); ++i)
                s[i].setY(s[i + 1].y());
            s[s.size() - 1].setY(data[static_cast<std::size_t>(next_) % data.size()]);
            curves_[p]->setSamples(s);
        }
        ++next_;
    }

private:
    PlotSpec spec_;
    std::vector<QwtPlotCurve*> curves_;
    std::vector<QVector<QPointF>> samples_;
    int next_ = 0;
};

} // namespace

void start(int& argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application = std::make_unique<QApplication>(argc, argv);
}

std::unique_ptr<Widget> plot(const PlotSpec& spec) {
    return std::make_unique<Plot>(spec);
}

std::unique_ptr<Widget> knob(const GaugeSpec& spec) {
    auto w = std::make_unique<Rendered<QwtKnob>>();
    w->widget.setScale(spec.min, spec.max);
    w->widget.setScaleMaxMajor(spec.majorSteps);
    w->widget.setScaleMaxMinor(spec.minorSteps);
    w->widget.setTotalAngle(260);
    w->widget.setValue(spec.value);
    w->ready(spec.width, spec.height);
    return w;
}

std::unique_ptr<Widget> dial(const GaugeSpec& spec) {
    auto w = std::make_unique<Rendered<QwtDial>>();
    w->widget.setScale(spec.min, spec.max);
    // The Korvex dial: 260 degrees, symmetric about the top.
    w->widget.setOrigin(140);
    w->widget.setScaleArc(0, 260);
    w->widget.setLineWidth(4);
    w->widget.setFrameShadow(QwtDial::Sunken);
    w->widget.setScaleMaxMajor(spec.majorSteps);
    w->widget.setScaleMaxMinor(spec.minorSteps);
    w->widget.setNeedle(new QwtDialSimpleNeedle(QwtDialSimpleNeedle::Arrow, true, Qt::red));
    w->widget.setValue(spec.value);
    w->ready(spec.width, spec.height);
    return w;
}

std::unique_ptr<Widget> thermo(const GaugeSpec& spec) {
    auto w = std::make_unique<Rendered<QwtThermo>>();
    w->widget.setScale(spec.min, spec.max);
    w->widget.setScaleMaxMajor(spec.majorSteps);
    w->widget.setScaleMaxMinor(spec.minorSteps);
    w->widget.setValue(spec.value);
    w->ready(spec.width, spec.height);
    return w;
}

std::unique_ptr<Widget> slider(const GaugeSpec& spec) {
    auto w = std::make_unique<Rendered<QwtSlider>>(Qt::Vertical);
    w->widget.setScale(spec.min, spec.max);
    w->widget.setScaleMaxMajor(spec.majorSteps);
    w->widget.setScaleMaxMinor(spec.minorSteps);
    w->widget.setValue(spec.value);
    w->ready(spec.width, spec.height);
    return w;
}

} // namespace qwt_peer
