// driftlog --chart: one XHTML page with inline SVG; no script, no file, font or network.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/batch/output.h"

namespace hosted {

namespace {

using console::Value;

constexpr double hundredthsPerDay = 8640000;
constexpr int pageWidth = 960;
constexpr int plotLeft = 90;
constexpr int plotRight = 930;

// Text for XML: the five characters that markup reads escaped.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts` pieces.
double niceStep(double range, int parts) {
  const double rough = range / parts;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double f = rough / power;
  return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
}

std::string tickText(double v, double step) {
  char text[32];
  if (std::fabs(v) < step / 1e6) v = 0;
  if (std::fabs(v) >= 1e7 || step >= 1e7) {
    std::snprintf(text, sizeof text, "%.3g", v);
  } else {
    const int decimals =
        step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
  }
  return text;
}

// A range of values as an axis shows it: widened a little, zero in it when asked.
struct Axis {
  double low = 0, high = 1;
  static Axis around(double low, double high, bool withZero) {
    if (withZero) {
      low = std::min(low, 0.0);
      high = std::max(high, 0.0);
    }
    if (!(high > low)) {
      const double half = std::max(0.5, std::fabs(low) * 0.05);
      low -= half;
      high += half;
    }
    const double pad = (high - low) * 0.08;
    return Axis{low - pad, high + pad};
  }
};

class Chart {
 public:
  explicit Chart(DriftAccount& a) : a_(a) {
    origin_ = a.earliest.value_or(0);
    const double days =
        a.earliest ? static_cast<double>(*a.latestTime - *a.earliest) / hundredthsPerDay : 0;
    spanDays_ = days > 0 ? days : 1;
  }

  std::string page();

 private:
  struct Panel {
    int top, height;
    Axis axis;
  };

  double x(int64_t time) const {
    return plotLeft + (static_cast<double>(time - origin_) / hundredthsPerDay) / spanDays_ *
                          (plotRight - plotLeft);
  }
  static double y(const Panel& p, double v) {
    return p.top + p.height - (v - p.axis.low) / (p.axis.high - p.axis.low) * p.height;
  }

  void frame(const Panel& p, const std::string& title, const std::string& unit);
  void disabledShading(const Panel& p);
  void errorPanel(const Panel& p);
  void driftPanel(const Panel& p);
  void correctionPanel(const Panel& p, const Thinned<ValueMark>& marks, const char* name);
  void eventMarks(const Panel& p);
  void setTitle(const SetMark& m);
  // A line across the plot at height `at`, with a title when `title` is not empty.
  void across(const char* cls, double at, const std::string& title);
  // A line of text in the plot's top left corner, where it has nothing to show.
  void note(const Panel& p, const char* text);

  DriftAccount& a_;
  int64_t origin_ = 0;
  double spanDays_ = 1;
  std::string svg_;
};

void Chart::frame(const Panel& p, const std::string& title, const std::string& unit) {
  const int bottom = p.top + p.height;
  svg_ += "<text class=\"panel-title\" x=\"" + std::to_string(plotLeft) + "\" y=\"" +
          std::to_string(p.top - 8) + "\">" + escaped(title) + "</text>\n";
  svg_ += "<rect class=\"plot\" x=\"" + std::to_string(plotLeft) + "\" y=\"" +
          std::to_string(p.top) + "\" width=\"" + std::to_string(plotRight - plotLeft) +
          "\" height=\"" + std::to_string(p.height) + "\"/>\n";
  const double step = niceStep(p.axis.high - p.axis.low, 4);
  for (double v = std::ceil(p.axis.low / step) * step; v <= p.axis.high; v += step) {
    const std::string at = coordinate(y(p, v));
    svg_ += "<line class=\"grid\" x1=\"" + std::to_string(plotLeft) + "\" x2=\"" +
            std::to_string(plotRight) + "\" y1=\"" + at + "\" y2=\"" + at + "\"/>";
    svg_ += "<text class=\"tick\" text-anchor=\"end\" x=\"" + std::to_string(plotLeft - 6) +
            "\" y=\"" + coordinate(y(p, v) + 4) + "\">" + tickText(v, step) + "</text>\n";
  }
  svg_ += "<text class=\"unit\" text-anchor=\"middle\" transform=\"translate(16," +
          coordinate(p.top + p.height / 2.0) + ") rotate(-90)\">" + escaped(unit) + "</text>\n";
  const double dayStep = niceStep(spanDays_, 8);
  for (double d = 0; d <= spanDays_ + dayStep * 1e-9; d += dayStep) {
    const double at = plotLeft + d / spanDays_ * (plotRight - plotLeft);
    svg_ += "<line class=\"tick-mark\" x1=\"" + coordinate(at) + "\" x2=\"" + coordinate(at) +
            "\" y1=\"" + std::to_string(bottom) + "\" y2=\"" + std::to_string(bottom + 4) + "\"/>";
    svg_ += "<text class=\"tick\" text-anchor=\"middle\" x=\"" + coordinate(at) + "\" y=\"" +
            std::to_string(bottom + 16) + "\">" + tickText(d, dayStep) + "</text>\n";
  }
}

void Chart::across(const char* cls, double at, const std::string& title) {
  const std::string height = coordinate(at);
  svg_ += std::string("<line class=\"") + cls + "\" x1=\"" + std::to_string(plotLeft) + "\" x2=\"" +
          std::to_string(plotRight) + "\" y1=\"" + height + "\" y2=\"" + height +
          (title.empty() ? "\"/>\n" : "\"><title>" + escaped(title) + "</title></line>\n");
}

void Chart::note(const Panel& p, const char* text) {
  svg_ += "<text class=\"note\" x=\"" + std::to_string(plotLeft + 12) + "\" y=\"" +
          std::to_string(p.top + 20) + "\">" + text + "</text>\n";
}

void Chart::disabledShading(const Panel& p) {
  std::vector<Span> spells = a_.disabledMarks.marks();
  if (a_.disabledOpen && a_.disabledSince && a_.latestTime)
    spells.push_back(Span{*a_.disabledSince, *a_.latestTime, 0, 0});
  for (const Span& s : spells) {
    const double from = x(s.from);
    // At least a few pixels, so that a spell of minutes in a log of years still shows.
    const double width = std::max(3.0, x(s.to) - from);
    svg_ += "<rect class=\"disabled\" x=\"" + coordinate(from) + "\" y=\"" + std::to_string(p.top) +
            "\" width=\"" + coordinate(width) + "\" height=\"" + std::to_string(p.height) +
            "\"><title>Disabled from " + timeText(s.from, ' ') + " to " +
            (s.record == 0 ? std::string("the end of the log") : timeText(s.to, ' ')) +
            "</title></rect>\n";
  }
}

void Chart::setTitle(const SetMark& m) {
  driftlog::LogRecord r;
  r.programName = m.name;
  std::string name = programText(r);
  svg_ += "<title>Record " + std::to_string(m.record) + ", " + timeText(m.time, ' ') + ", " +
          escaped(name.empty() ? std::string("(no name)") : name) + ": error " +
          signedText(a_.scratch, Value::singleValue(m.error)) + " s" +
          (m.coded ? std::string(" (with a code)") : std::string()) + "</title>";
}

void Chart::errorPanel(const Panel& p) {
  frame(p, "Clock error at each time set", "error (s)");
  disabledShading(p);
  across("zero", y(p, 0), "");
  if (a_.codedSets.marks().empty() && a_.percentSets.marks().empty())
    note(p, "No time set with a real time stamp.");
  for (const Thinned<SetMark>* marks : {&a_.codedSets, &a_.percentSets}) {
    for (const SetMark& m : marks->marks()) {
      const double cx = x(m.time);
      const double v = static_cast<double>(m.error);
      const char* kind = m.coded ? "coded" : "percent";
      if (v > p.axis.high || v < p.axis.low) {
        // Beyond the axis: a triangle at its edge, pointing the way the value lies.
        const bool above = v > p.axis.high;
        const double edge = above ? p.top : p.top + p.height;
        const double tip = above ? edge : edge;
        const double base = above ? edge + 8 : edge - 8;
        svg_ += "<path class=\"time-set " + std::string(kind) + " beyond\" d=\"M" + coordinate(cx) +
                "," + coordinate(tip) + " L" + coordinate(cx - 4.5) + "," + coordinate(base) +
                " L" + coordinate(cx + 4.5) + "," + coordinate(base) + " Z\">";
      } else {
        svg_ += "<circle class=\"time-set " + std::string(kind) + "\" cx=\"" + coordinate(cx) +
                "\" cy=\"" + coordinate(y(p, v)) + "\" r=\"3.5\">";
      }
      setTitle(m);
      svg_ += v > p.axis.high || v < p.axis.low ? "</path>\n" : "</circle>\n";
    }
  }
  eventMarks(p);
  // The legend, on the title's line, right of it.
  struct Item {
    const char* shape;
    const char* text;
  };
  const Item items[] = {
      {"<circle class=\"percent\" cx=\"4\" cy=\"-4\" r=\"3.5\"/>", "with a percentage"},
      {"<circle class=\"coded\" cx=\"4\" cy=\"-4\" r=\"3.5\"/>", "with a code"},
      {"<path class=\"coded\" d=\"M4,-9 L0,-1 L8,-1 Z\"/>", "beyond the axis"},
      {"<path class=\"kill\" d=\"M4,0 L0,-8 L8,-8 Z\"/>", "killed"},
      {"<path class=\"date-set\" d=\"M4,-9 L0,-4 L4,1 L8,-4 Z\"/>", "date set"},
      {"<rect class=\"disabled\" x=\"0\" y=\"-9\" width=\"8\" height=\"10\"/>", "disabled"},
  };
  // About 6.5 pixels a character of the 12-pixel sans-serif font.
  double width = 0;
  for (const Item& item : items)
    width += 26 + 6.5 * static_cast<double>(std::string_view(item.text).size());
  double at = plotRight - width;
  for (const Item& item : items) {
    svg_ += "<g class=\"legend\" transform=\"translate(" + coordinate(at) + "," +
            std::to_string(p.top - 8) + ")\">" + item.shape + "<text x=\"12\" y=\"0\">" +
            item.text + "</text></g>\n";
    at += 26 + 6.5 * static_cast<double>(std::string_view(item.text).size());
  }
}

void Chart::eventMarks(const Panel& p) {
  const int bottom = p.top + p.height;
  for (const Span& k : a_.killMarks.marks()) {
    const double at = x(k.from);
    svg_ += "<path class=\"kill\" d=\"M" + coordinate(at) + "," + std::to_string(bottom) + " L" +
            coordinate(at - 4) + "," + std::to_string(bottom - 8) + " L" + coordinate(at + 4) +
            "," + std::to_string(bottom - 8) + " Z\"><title>Record " + std::to_string(k.record) +
            ", " + timeText(k.from, ' ') + ": killed</title></path>\n";
  }
  for (const Span& d : a_.dateSetMarks.marks()) {
    const double at = x(d.from);
    svg_ += "<path class=\"date-set\" d=\"M" + coordinate(at) + "," + std::to_string(bottom - 10) +
            " L" + coordinate(at - 4) + "," + std::to_string(bottom - 5) + " L" + coordinate(at) +
            "," + std::to_string(bottom) + " L" + coordinate(at + 4) + "," +
            std::to_string(bottom - 5) + " Z\"><title>Record " + std::to_string(d.record) + ", " +
            timeText(d.from, ' ') + ": date set</title></path>\n";
  }
}

void Chart::driftPanel(const Panel& p) {
  frame(p, "Residual drift of each used interval", "drift (s/day)");
  disabledShading(p);
  across("zero", y(p, 0), "");
  if (a_.figures.n == 0) {
    note(p, "No interval is used: no residual drift.");
    return;
  }
  for (const Span& d : a_.drifts.marks()) {
    const std::string at = coordinate(y(p, d.value));
    svg_ += "<line class=\"drift\" x1=\"" + coordinate(x(d.from)) + "\" x2=\"" +
            coordinate(std::max(x(d.to), x(d.from) + 2)) + "\" y1=\"" + at + "\" y2=\"" + at +
            "\"><title>" + timeText(d.from, ' ', false) + " to " + timeText(d.to, ' ', false) +
            " (record " + std::to_string(d.record) +
            "): " + signedText(a_.scratch, Value::doubleValue(d.value)) + " s/day</title></line>\n";
  }
  const double rate = a_.figures.rate;
  const std::string text =
      "all used: " + signedText(a_.scratch, Value::doubleValue(rate)) + " s/day";
  across("residual", y(p, rate), "Residual drift " + text);
  svg_ += "<text class=\"legend-text\" text-anchor=\"end\" x=\"" + std::to_string(plotRight - 6) +
          "\" y=\"" + std::to_string(p.top + 14) + "\">dashed: " + escaped(text) + "</text>\n";
}

void Chart::correctionPanel(const Panel& p, const Thinned<ValueMark>& marks, const char* name) {
  frame(p, std::string(name) + " correction", name);
  disabledShading(p);
  const std::vector<ValueMark> values = marks.marks();
  if (values.empty()) {
    note(p, "Not in the log.");
    return;
  }
  // Each value holds from its record until the next one; the last one to the log's end.
  std::string path =
      "M" + coordinate(x(values.front().time)) + "," + coordinate(y(p, values.front().value));
  for (size_t i = 1; i < values.size(); ++i) {
    path += " H" + coordinate(x(values[i].time)) + " V" + coordinate(y(p, values[i].value));
  }
  path += " H" + std::to_string(plotRight);
  svg_ += "<path class=\"correction\" d=\"" + path + "\"><title>" + name + " correction from " +
          signedText(a_.scratch, Value::doubleValue(values.front().value)) + " to " +
          signedText(a_.scratch, Value::doubleValue(values.back().value)) + "</title></path>\n";
}

std::string Chart::page() {
  Panel errors{40, 240, {}};
  Panel drifts{errors.top + errors.height + 60, 160, {}};
  Panel warm{drifts.top + drifts.height + 60, 100, {}};
  Panel cool{warm.top + warm.height + 60, 100, {}};
  const int height = cool.top + cool.height + 50;

  if (a_.lowPercentError) {
    errors.axis = Axis::around(*a_.lowPercentError, *a_.highPercentError, true);
  } else {
    double low = 0, high = 0;
    for (const SetMark& m : a_.codedSets.marks()) {
      low = std::min(low, static_cast<double>(m.error));
      high = std::max(high, static_cast<double>(m.error));
    }
    errors.axis = Axis::around(low, high, true);
  }
  drifts.axis = Axis::around(a_.figures.n > 0 ? a_.figures.lowRate : 0,
                             a_.figures.n > 0 ? a_.figures.highRate : 0, true);
  for (Panel* panel : {&warm, &cool}) {
    const Thinned<ValueMark>& marks = panel == &warm ? a_.warmCorrections : a_.coolCorrections;
    double low = 0, high = 0;
    bool first = true;
    for (const ValueMark& m : marks.marks()) {
      low = first ? m.value : std::min(low, m.value);
      high = first ? m.value : std::max(high, m.value);
      first = false;
    }
    panel->axis = Axis::around(low, high, false);
  }

  svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(pageWidth) +
          "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
          std::to_string(pageWidth) + " " + std::to_string(height) + "\">\n";
  errorPanel(errors);
  driftPanel(drifts);
  correctionPanel(warm, a_.warmCorrections, "Warm");
  correctionPanel(cool, a_.coolCorrections, "Cool");
  const std::string since =
      a_.earliest ? "days since " + timeText(*a_.earliest, ' ', false) : std::string("days");
  svg_ += "<text class=\"unit\" text-anchor=\"middle\" x=\"" +
          std::to_string((plotLeft + plotRight) / 2) + "\" y=\"" + std::to_string(height - 12) +
          "\">time: " + escaped(since) +
          " (kills ▼ and date sets ◆ on the error chart's axis)</text>\n";
  svg_ += "</svg>\n";

  std::string html =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"UTF-8\"/>\n<title>Driftlog: the clock's drift</title>\n<style>\n"
      "body { font-family: sans-serif; color: #222; background: #fff; margin: 16px; }\n"
      "h1 { font-size: 20px; } h2 { font-size: 16px; }\n"
      "pre { font-family: monospace; font-size: 13px; }\n"
      "svg text { font-family: sans-serif; font-size: 12px; fill: #222; }\n"
      "svg .panel-title { font-size: 14px; font-weight: bold; }\n"
      "svg .plot { fill: none; stroke: #888; }\n"
      "svg .grid { stroke: #e4e4e4; }\n"
      "svg .tick-mark { stroke: #888; }\n"
      "svg .zero { stroke: #888; stroke-width: 1; }\n"
      "svg .disabled { fill: #f5b041; fill-opacity: 0.35; stroke: none; }\n"
      "svg .percent { fill: #1f5fa8; stroke: #1f5fa8; stroke-width: 1.5; }\n"
      "svg .coded { fill: #fff; stroke: #c0392b; stroke-width: 1.5; }\n"
      "svg .drift { stroke: #1e8449; stroke-width: 3; }\n"
      "svg .residual { stroke: #1e8449; stroke-width: 1; stroke-dasharray: 6 4; }\n"
      "svg .correction { fill: none; stroke: #6c3483; stroke-width: 2; }\n"
      "svg .kill { fill: #c0392b; } svg .date-set { fill: #d68910; }\n"
      "svg .note { fill: #666; }\n"
      "</style>\n</head>\n<body>\n<h1>The clock's drift in DRIFTFIX.LOG</h1>\n";
  html += svg_;
  html += "<h2>Summary</h2>\n<pre>";
  for (const std::string& line : summaryLines(a_)) {
    html += escaped(line);
    html += "\n";
  }
  html += "</pre>\n</body>\n</html>\n";
  return html;
}

}  // namespace

int writeDriftChart(std::FILE* out) {
  return writeAccount(out, "chart", [](DriftAccount& account) { return Chart(account).page(); });
}

}  // namespace hosted
