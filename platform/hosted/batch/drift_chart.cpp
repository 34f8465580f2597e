// driftlog --chart: one XHTML page with inline SVG; no script, no file, font or network.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosted/batch/batch.h"
#include "platform/hosted/batch/drift.h"
#include "platform/hosted/batch/log_records.h"
#include "platform/hosted/text/output.h"

namespace hosted {

namespace {

using console::Value;

constexpr double hundredthsPerDay = 8640000;
// Also the view box width; the style caps the drawing at 960 pixels, so at full size one drawing
// unit is one pixel.
constexpr int pageWidth = 960;
// The 90 units left of the plot hold the value labels, which end 6 units before it, and the
// upright unit text at 16.
constexpr int plotLeft = 90;
constexpr int plotRight = 915;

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

// One decimal, a tenth of a drawing unit, keeps the page short: 296.25 takes five characters
// instead of a full double.
std::string coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts` pieces.
double niceStep(double range, int parts) {
  const double rough = range / parts;
  // Needs a range above 0, since the logarithm of 0 would leave no usable power. Axis::around()
  // sees to that by widening an empty range.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double f = rough / power;
  // The limits lie halfway between neighbouring steps. A range of 1.16 in 4 parts gives rough
  // 0.29, power 0.1 and f 2.9, so the step is 0.2.
  return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
}

std::string tickText(double v, double step) {
  char text[32];
  // The ticks in frame() come from repeated addition, so the one at zero may be a tiny remainder
  // or a negative zero; without this it could read "-0.0".
  if (std::fabs(v) < step / 1e6) v = 0;
  // Long numbers would run out of the left margin, so they get three significant digits and an
  // exponent.
  if (std::fabs(v) >= 1e7 || step >= 1e7) {
    std::snprintf(text, sizeof text, "%.3g", v);
  } else {
    // As many decimals as the step needs: 0.2 gives 1 and 0.05 gives 2. The 1e-9 stops a rounding
    // error in the logarithm of 0.01 from raising 2 to 3.
    const int decimals =
        step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
  }
  return text;
}

// A range of values as an axis shows it: widened a little, zero in it when asked.
struct Axis {
  double low = 0, high = 1;
  // The order matters: first zero, then the widening of an empty range, then 8 % at both ends. So
  // high ends above low, which y() and niceStep() divide by, and a zero asked for lies inside
  // rather than on the edge. From 2 to 10 with zero becomes -0.8 to 10.8.
  static Axis around(double low, double high, bool withZero) {
    if (withZero) {
      low = std::min(low, 0.0);
      high = std::max(high, 0.0);
    }
    if (!(high > low)) {
      // Half a unit, or 5 % of a large value: a lone 100 becomes 95 to 105 before the padding, a
      // lone 0 becomes -0.5 to 0.5.
      const double half = std::max(0.5, std::fabs(low) * 0.05);
      low -= half;
      high += half;
    }
    const double pad = (high - low) * 0.08;
    return Axis{low - pad, high + pad};
  }
};

// A time tick: where it stands and its label.
struct Tick {
  // In hundredths of a second, like the other times here.
  int64_t time;
  std::string label;
};

// Hours of the day (every 1, 2, 3, 6, 12 or 24 hours) over [from, to]: at most about `most`.
std::vector<Tick> hourTicks(int64_t from, int64_t to, int most) {
  // 3600 seconds of 100 hundredths.
  constexpr int64_t hour = 360000;
  static constexpr int64_t hours[] = {1, 2, 3, 6, 12, 24};
  // Stays at a day when none of the steps below is long enough.
  int64_t step = 24 * hour;
  for (int64_t h : hours) {
    // The first step that fits wins. For 30 hours and 8 ticks, 1, 2 and 3 hours give 30, 15 and 10
    // ticks, so it takes 6 hours, which gives 5.
    if (static_cast<double>(to - from) / static_cast<double>(h * hour) <= most) {
      step = h * hour;
      break;
    }
  }
  std::vector<Tick> ticks;
  // Starts at the first multiple of the step not before `from`: 400000 with a step of one hour
  // gives 720000, while 360000 itself is kept. The label drops the ten characters of the date and
  // the separator.
  for (int64_t t = (from / step + (from % step != 0 ? 1 : 0)) * step; t <= to; t += step)
    ticks.push_back({t, timeText(t, ' ', false).substr(11)});
  return ticks;
}

// "1993-05-17": the date of a time.
std::string isoDate(int64_t t) {
  // Relies on the date being the first ten characters, as monthTicks() does when it cuts out year
  // and month.
  return timeText(t, 'T', false).substr(0, 10);
}

// The months from one tick to the next for at most about `most` ticks over `days`: 1, 2, 3 or
// 6, else whole years (1, 2, 5, 10, 20, 50, ...).
int monthStep(double days, int most) {
  // 30.44 days is a mean month. For 700 days and 8 ticks, 1 and 2 months give about 23 and 11.5
  // ticks, 3 months give 7.7, so the result is 3.
  static constexpr int monthCounts[] = {1, 2, 3, 6};
  for (int count : monthCounts) {
    if (days / (30.44 * count) <= most) return count;
  }
  // No end condition is needed, as each round multiplies the years by ten. 20000 days at 8 ticks
  // fail for 1, 2 and 5 years (55, 27 and 11 ticks) and pass for 10, which returns 120 months.
  for (int years = 1;; years *= 10) {
    if (days / (365.25 * years) <= most) return 12 * years;
    if (days / (365.25 * years * 2) <= most) return 24 * years;
    if (days / (365.25 * years * 5) <= most) return 60 * years;
  }
}

// Ticks on the first of every `stepMonths`-th month over (from, to]: from the next first of a
// month whose month count is a multiple of the step.
std::vector<Tick> monthTicks(int64_t from, int64_t to, int stepMonths) {
  const std::string first = isoDate(from);
  const int year = std::stoi(first.substr(0, 4)), month = std::stoi(first.substr(5, 2));
  // Months counted from January of year 0 as 0; the added 1 moves on to the month after the one
  // `from` lies in.
  int64_t index = int64_t{year} * 12 + (month - 1) + 1;
  // Rounding up to a multiple puts quarters on January, April, July and October, and whole years
  // on January. From 1993-05-17 with a step of 3, index 23921 (June) becomes 23922, which is July
  // 1993.
  index = (index + stepMonths - 1) / stepMonths * stepMonths;
  std::vector<Tick> ticks;
  for (;; index += stepMonths) {
    const int y = static_cast<int>(index / 12), m = static_cast<int>(index % 12) + 1;
    // The date text has four digits for the year, so the ticks end with 9999.
    if (y > 9999) break;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-01", y, m);
    // Going through the text lets the parser do the calendar work of month lengths and leap years.
    // The loop ends at the first date it does not accept or that lies after `to`.
    const std::optional<int64_t> t = parseTime(text);
    if (!t || *t > to) break;
    ticks.push_back({*t, text});
  }
  return ticks;
}

// Ticks in calendar steps over [from, to]: whole days, months or years as ISO dates, or hours
// of the day when the range is under two days; at most about `most` of them.
std::vector<Tick> timeTicks(int64_t from, int64_t to, int most) {
  constexpr int64_t day = 8640000;
  const double days = static_cast<double>(to - from) / day;
  // Under two days, day steps would leave one or two ticks at best, so the hours take over.
  if (days < 2) return hourTicks(from, to, most);
  static constexpr int dayCounts[] = {1, 2, 5, 10};
  for (int count : dayCounts) {
    // 40 days at 8 ticks pass at 5 days (40 / 5 = 8). Beyond 80 days even steps of 10 are too many
    // and the months below take over.
    if (days / count <= most) {
      const int64_t step = count * day;
      std::vector<Tick> ticks;
      // Multiples of the step counted from time zero, not from the first of a month; a `from` that
      // is itself a multiple gets no tick.
      for (int64_t t = (from / step + 1) * step; t <= to; t += step)
        ticks.push_back({t, isoDate(t)});
      return ticks;
    }
  }
  return monthTicks(from, to, monthStep(days, most));
}

// Draws the page by appending to one string. The constructor settles the time axis, page() then
// settles the value axes, and the panel methods rely on both through x() and y(). As page()
// appends to svg_, call it once for each object. The account is held by reference and must outlive
// the chart.
class Chart {
 public:
  explicit Chart(DriftAccount& a) : a_(a) { chooseTimeRange(); }

  std::string page();

 private:
  struct Panel {
    // In drawing units, where y grows downward: top is the smaller number and the bottom edge is
    // top + height.
    int top, height;
    Axis axis;
  };

  void chooseTimeRange();
  // The panels use this to leave out the marks chooseTimeRange() set aside as far off.
  bool onAxis(int64_t time) const { return time >= low_ && time <= high_; }
  // Linear from low_ at plotLeft to high_ at plotRight: a quarter of the way is 90 + 0.25 * 825 =
  // 296.25. chooseTimeRange() keeps high_ above low_, so the divisor is not 0.
  double x(int64_t time) const {
    return plotLeft + static_cast<double>(time - low_) / static_cast<double>(high_ - low_) *
                          (plotRight - plotLeft);
  }
  // Turned over, since larger values belong higher up. With top 40, height 240 and an axis from
  // -0.58 to 0.58, zero lands at 160. Nothing is clamped: a value outside the axis gives a point
  // outside the panel, so test inside() first where that can happen.
  static double y(const Panel& p, double v) {
    return p.top + p.height - (v - p.axis.low) / (p.axis.high - p.axis.low) * p.height;
  }
  static bool inside(const Panel& p, double v) { return v >= p.axis.low && v <= p.axis.high; }

  void frame(const Panel& p, const std::string& title, const std::string& unit, bool timeAxis);
  void disabledShading(const Panel& p);
  void errorPanel(const Panel& p);
  void driftPanel(const Panel& p);
  void sharePanel(const Panel& p);
  void correctionPanel(const Panel& p, const Thinned<ValueMark>& marks, const char* name);
  void eventMarks(const Panel& p);
  void setTitle(const SetMark& m);
  // A mark beyond the axis: a triangle at its edge, pointing the way the value lies.
  void beyond(const Panel& p, double cx, double v, const std::string& cls);
  void across(const char* cls, double at, const std::string& title);
  void note(const Panel& p, const char* text);
  void legend(const Panel& p, const std::vector<std::pair<std::string, std::string>>& items);
  // The error and drift axes from the used intervals, the corrections' from their marks.
  void chooseAxes(Panel& errors, Panel& drifts, Panel& share, Panel& warm, Panel& cool) const;
  // The time axis's caption at `at`, and the marks far off it below.
  void captions(int at);
  // The page around the drawing: its head, the drawing, the summary.
  std::string document() const;

  DriftAccount& a_;
  // In hundredths of a second. With no mark and no earliest time they stay 0 and 1, which still
  // gives x() a divisor.
  int64_t low_ = 0, high_ = 1;
  std::vector<std::pair<int64_t, int64_t>> far_;  // record and time of marks off the axis
  // Counts each far mark, while far_ keeps the first three; page() makes the drawing taller when
  // it is above 0.
  int64_t farCount_ = 0;
  // The order of appending is the order of painting: what comes later covers what came before.
  std::string svg_;
};

void Chart::chooseTimeRange() {
  // The times of what is plotted: the sets, the corrections, the kills and the date sets.
  std::vector<std::pair<int64_t, int64_t>> marks;  // time, record
  // Disabled spells and drift intervals do not count here; they are clipped or left out by the
  // panels instead.
  for (const Thinned<SetMark>* sets : {&a_.percentSets, &a_.codedSets}) {
    for (const SetMark& m : sets->marks())
      marks.emplace_back(m.time, m.record);
  }
  for (const Thinned<ValueMark>* values : {&a_.warmCorrections, &a_.coolCorrections}) {
    for (const ValueMark& m : values->marks())
      marks.emplace_back(m.time, m.record);
  }
  for (const Thinned<Span>* events : {&a_.killMarks, &a_.dateSetMarks}) {
    for (const Span& m : events->marks())
      marks.emplace_back(m.from, m.record);
  }
  if (marks.empty()) {
    // With nothing to plot the axis spans the log. latestTime is read on the strength of earliest,
    // so the two must be set together.
    if (a_.earliest) {
      low_ = *a_.earliest;
      high_ = *a_.latestTime;
    }
  } else {
    // Sorts by time, then by record, so the far marks come in time order and the earliest are the
    // ones named.
    std::sort(marks.begin(), marks.end());
    // The middle 90 % of the marks, and as much again on either side: a record dated far
    // from the rest (one of 1980 in a log of 1993) is named under the chart, not plotted.
    const size_t n = marks.size();
    // With 40 marks these are the entries 2 and 37. With fewer than 20, n / 20 is 0, so they are
    // the first and the last, and no mark can count as far.
    const int64_t p5 = marks[n / 20].first, p95 = marks[n - 1 - n / 20].first;
    // At least a day, so that marks bunched in a few minutes do not push one some hours away off
    // the axis.
    const int64_t reach = std::max<int64_t>(p95 - p5, 8640000);
    // Starts crossed, low at the latest and high at the earliest mark, so that the kept marks
    // alone decide. The mark at p5 itself is always kept, so both get set.
    int64_t low = marks.back().first, high = marks.front().first;
    for (const auto& [time, record] : marks) {
      // If p5 is day 100 and p95 day 130, reach is 30 days and the marks from day 70 to day 160
      // stay.
      if (time < p5 - reach || time > p95 + reach) {
        if (far_.size() < 3) far_.emplace_back(record, time);
        ++farCount_;
        continue;
      }
      low = std::min(low, time);
      high = std::max(high, time);
    }
    low_ = low;
    high_ = high;
  }
  // A lone mark, or several at one moment, gets an hour on either side; otherwise x() would divide
  // by 0.
  if (high_ <= low_) {
    low_ -= 360000;
    high_ += 360000;
  }
  // A margin of 2 % at both ends keeps the outermost marks off the border. The two hours around a
  // lone mark grow by 14400, or 144 seconds, on each side.
  const int64_t pad = (high_ - low_) / 50;
  low_ -= pad;
  high_ += pad;
}

// Each panel calls this first, so that its shading, lines and marks lie above the grid.
void Chart::frame(const Panel& p, const std::string& title, const std::string& unit,
                  bool timeAxis) {
  const int bottom = p.top + p.height;
  svg_ += "<text class=\"panel-title\" x=\"" + std::to_string(plotLeft) + "\" y=\"" +
          std::to_string(p.top - 8) + "\">" + escaped(title) + "</text>\n";
  svg_ += "<rect class=\"plot\" x=\"" + std::to_string(plotLeft) + "\" y=\"" +
          std::to_string(p.top) + "\" width=\"" + std::to_string(plotRight - plotLeft) +
          "\" height=\"" + std::to_string(p.height) + "\"/>\n";
  // The correction panels are 100 high and get fewer lines than the taller ones.
  const double step = niceStep(p.axis.high - p.axis.low, p.height >= 150 ? 4 : 3);
  // Begins at the first multiple of the step inside the axis. For -0.58 to 0.58 with step 0.2 that
  // is -0.4, then -0.2, 0, 0.2 and 0.4.
  for (double v = std::ceil(p.axis.low / step) * step; v <= p.axis.high; v += step) {
    const std::string at = coordinate(y(p, v));
    svg_ += "<line class=\"grid\" x1=\"" + std::to_string(plotLeft) + "\" x2=\"" +
            std::to_string(plotRight) + "\" y1=\"" + at + "\" y2=\"" + at + "\"/>";
    // Text is placed by its baseline, so 4 units lower centres the digits on their line.
    svg_ += "<text class=\"tick\" text-anchor=\"end\" x=\"" + std::to_string(plotLeft - 6) +
            "\" y=\"" + coordinate(y(p, v) + 4) + "\">" + tickText(v, step) + "</text>\n";
  }
  svg_ += "<text class=\"unit\" text-anchor=\"middle\" transform=\"translate(16," +
          coordinate(p.top + p.height / 2.0) + ") rotate(-90)\">" + escaped(unit) + "</text>\n";
  // The share panel has percentages below it and draws that scale itself.
  if (!timeAxis) return;
  // Eight ticks over 825 units leave about 103 each, while a ten-character date takes about 65 by
  // textWidth().
  for (const Tick& t : timeTicks(low_, high_, 8)) {
    const std::string at = coordinate(x(t.time));
    svg_ += "<line class=\"tick-mark\" x1=\"" + at + "\" x2=\"" + at + "\" y1=\"" +
            std::to_string(bottom) + "\" y2=\"" + std::to_string(bottom + 4) + "\"/>";
    svg_ += "<text class=\"tick\" text-anchor=\"middle\" x=\"" + at + "\" y=\"" +
            std::to_string(bottom + 16) + "\">" + t.label + "</text>\n";
  }
}

// `at` is a height in the drawing, already passed through y(), not a value. The title is escaped
// here, the class name is not.
void Chart::across(const char* cls, double at, const std::string& title) {
  const std::string height = coordinate(at);
  svg_ += std::string("<line class=\"") + cls + "\" x1=\"" + std::to_string(plotLeft) + "\" x2=\"" +
          std::to_string(plotRight) + "\" y1=\"" + height + "\" y2=\"" + height +
          (title.empty() ? "\"/>\n" : "\"><title>" + escaped(title) + "</title></line>\n");
}

// The text goes in unescaped, so pass literals free of markup characters.
void Chart::note(const Panel& p, const char* text) {
  svg_ += "<text class=\"note\" x=\"" + std::to_string(plotLeft + 12) + "\" y=\"" +
          std::to_string(p.top + 20) + "\">" + text + "</text>\n";
}

// About 6.5 pixels a character of the 12-pixel sans-serif font.
double textWidth(const std::string& text) {
  // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped,
  // so a two-byte "×" counts once.
  size_t glyphs = 0;
  for (char c : text)
    glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return 6.5 * static_cast<double>(glyphs);
}

void Chart::legend(const Panel& p, const std::vector<std::pair<std::string, std::string>>& items) {
  // On the title's line, right of it: each a shape 10 pixels wide and its text.
  double width = 0;
  // Each entry takes 14 units before its text, for the shape and a gap, and 14 after it.
  for (const auto& [shape, text] : items)
    width += 28 + textWidth(text);
  // Right-aligned: the last entry needs no space behind it, so 12 of its 14 units are given back
  // and the text ends about 2 units short of the plot's edge.
  double at = plotRight - width + 12;
  for (const auto& [shape, text] : items) {
    // The shape is finished markup and goes in as it stands; the text is escaped. The group's
    // origin is the text baseline, so shapes use negative y to stand beside the letters.
    svg_ += "<g class=\"legend\" transform=\"translate(" + coordinate(at) + "," +
            std::to_string(p.top - 8) + ")\">" + shape + "<text x=\"14\" y=\"0\">" + escaped(text) +
            "</text></g>\n";
    at += 28 + textWidth(text);
  }
}

void Chart::disabledShading(const Panel& p) {
  // A copy, as the spell still open at the end of the log is added to it.
  std::vector<Span> spells = a_.disabledMarks.marks();
  // The end is never before the start, even if the log's last time is earlier, as after the clock
  // was set back. Record 0 marks the spell as open for the title below.
  if (a_.disabledOpen && a_.disabledSince && a_.lastTime)
    spells.push_back(Span{*a_.disabledSince, std::max(*a_.disabledSince, *a_.lastTime), 0, 0});
  for (const Span& s : spells) {
    // Spells wholly off the axis are skipped and the rest are cut to it, but the title still gives
    // their full times.
    if (s.to < low_ || s.from > high_) continue;
    const double from = x(std::max(s.from, low_));
    // At least a few pixels, so that a spell of minutes in a log of years still shows.
    const double width = std::max(3.0, x(std::min(s.to, high_)) - from);
    // A widened spell at the right edge moves left to stay in the plot: from 914 with width 3 it
    // starts at 912.
    svg_ +=
        "<rect class=\"disabled\" x=\"" + coordinate(std::min(from, plotRight - width)) +
        "\" y=\"" + std::to_string(p.top) + "\" width=\"" + coordinate(width) + "\" height=\"" +
        std::to_string(p.height) + "\"><title>Disabled from " + timeText(s.from, ' ') + " to " +
        (s.record == 0 ? std::string("the end of the log, still disabled") : timeText(s.to, ' ')) +
        "</title></rect>\n";
  }
}

// Call it between the opening and closing tags of a mark: the title must be a child of the shape
// it names, which browsers then show on hovering.
void Chart::setTitle(const SetMark& m) {
  // A record with just the name filled in, so that programText() can turn the name into text.
  driftlog::LogRecord r;
  r.programName = m.name;
  std::string name = programText(r);
  svg_ += "<title>Record " + std::to_string(m.record) + ", " + timeText(m.time, ' ') + ", " +
          escaped(name.empty() ? std::string("(no name)") : name) + ": error " +
          signedText(Value::singleValue(m.error)) + " s" +
          (m.coded ? std::string(" (with a code)") : std::string()) + "</title>";
}

// Leaves the path element open: the caller adds the title and then "</path>".
void Chart::beyond(const Panel& p, double cx, double v, const std::string& cls) {
  // Expects a value outside the axis; one that is not above is taken to be below. In a panel from
  // 40 to 280 the tip is at 40 with its base at 48, or at 280 with its base at 272, so the
  // triangle stays inside the plot.
  const bool above = v > p.axis.high;
  const double edge = above ? p.top : p.top + p.height;
  const double base = above ? edge + 8 : edge - 8;
  svg_ += "<path class=\"" + cls + " beyond\" d=\"M" + coordinate(cx) + "," + coordinate(edge) +
          " L" + coordinate(cx - 4.5) + "," + coordinate(base) + " L" + coordinate(cx + 4.5) + "," +
          coordinate(base) + " Z\">";
}

void Chart::errorPanel(const Panel& p) {
  frame(p, "Clock error at each time set", "error (s)", true);
  disabledShading(p);
  across("zero", y(p, 0), "");
  const auto inAxis = [&](double v) { return inside(p, v); };
  std::vector<SetMark> coded = a_.codedSets.marks(inAxis);
  std::vector<SetMark> percent = a_.percentSets.marks(inAxis);
  if (coded.empty() && percent.empty()) note(p, "No time set with a real time stamp.");
  // Coded sets go first, so the circles of the percentage sets are painted over the squares where
  // they meet.
  for (const std::vector<SetMark>* marks : {&coded, &percent}) {
    for (const SetMark& m : *marks) {
      // A far mark would get an x outside the plot; captions() reports those below the chart.
      if (!onAxis(m.time)) continue;
      const double cx = x(m.time);
      const double v = static_cast<double>(m.error);
      const std::string cls = std::string("time-set ") + (m.coded ? "coded" : "percent");
      // Each of the three branches opens a shape, has setTitle() fill it and closes it with the
      // matching tag; a mismatch would make the whole XML page unreadable.
      if (!inside(p, v)) {
        beyond(p, cx, v, cls);
        setTitle(m);
        svg_ += "</path>\n";
      } else if (m.coded) {
        svg_ += "<rect class=\"" + cls + "\" x=\"" + coordinate(cx - 3.5) + "\" y=\"" +
                coordinate(y(p, v) - 3.5) + "\" width=\"7\" height=\"7\">";
        setTitle(m);
        svg_ += "</rect>\n";
      } else {
        svg_ += "<circle class=\"" + cls + "\" cx=\"" + coordinate(cx) + "\" cy=\"" +
                coordinate(y(p, v)) + "\" r=\"3.5\">";
        setTitle(m);
        svg_ += "</circle>\n";
      }
    }
  }
  // After the sets, so that the events stay visible on top of them.
  eventMarks(p);
  legend(p,
         {{"<circle class=\"percent\" cx=\"5\" cy=\"-4\" r=\"3.5\"/>", "percentage"},
          {"<rect class=\"coded\" x=\"1.5\" y=\"-7.5\" width=\"7\" height=\"7\"/>", "code"},
          {"<path class=\"percent\" d=\"M5,-9 L0.5,-1 L9.5,-1 Z\"/>", "off the axis"},
          {"<path class=\"kill\" d=\"M1,-8 L9,0 M9,-8 L1,0\"/>", "killed"},
          {"<path class=\"date-set\" d=\"M5,-9 L1,-4 L5,1 L9,-4 Z\"/>", "date set"},
          {"<rect class=\"disabled\" x=\"0\" y=\"-9\" width=\"10\" height=\"10\"/>", "disabled"}});
}

void Chart::eventMarks(const Panel& p) {
  // Crosses take the heights from 9 to 1 above the bottom and diamonds those from 20 to 10, so a
  // kill and a date set at the same time do not cover each other.
  const int bottom = p.top + p.height;
  for (const Span& k : a_.killMarks.marks()) {
    if (!onAxis(k.from)) continue;
    const double at = x(k.from);
    // Two separate strokes, each begun with its own M.
    svg_ += "<path class=\"kill\" d=\"M" + coordinate(at - 4) + "," + std::to_string(bottom - 9) +
            " L" + coordinate(at + 4) + "," + std::to_string(bottom - 1) + " M" +
            coordinate(at + 4) + "," + std::to_string(bottom - 9) + " L" + coordinate(at - 4) +
            "," + std::to_string(bottom - 1) + "\"><title>Record " + std::to_string(k.record) +
            ", " + timeText(k.from, ' ') + ": killed</title></path>\n";
  }
  for (const Span& d : a_.dateSetMarks.marks()) {
    if (!onAxis(d.from)) continue;
    const double at = x(d.from);
    svg_ += "<path class=\"date-set\" d=\"M" + coordinate(at) + "," + std::to_string(bottom - 20) +
            " L" + coordinate(at - 4) + "," + std::to_string(bottom - 15) + " L" + coordinate(at) +
            "," + std::to_string(bottom - 10) + " L" + coordinate(at + 4) + "," +
            std::to_string(bottom - 15) + " Z\"><title>Record " + std::to_string(d.record) + ", " +
            timeText(d.from, ' ') + ": date set</title></path>\n";
  }
}

void Chart::driftPanel(const Panel& p) {
  frame(p, "Residual drift of each used interval", "drift (s/day)", true);
  disabledShading(p);
  const DriftFigures& f = a_.figures;
  // Leaves before the bounds and the rate are read, as they come from used intervals.
  if (f.n == 0) {
    across("zero", y(p, 0), "");
    note(p, "No interval is used: no residual drift.");
    return;
  }
  if (f.bounds) {
    // The high bound gives the smaller y, so it is the top of the rectangle. The band is at least
    // one unit high, so very narrow bounds still show.
    const double top = y(p, std::min(f.bounds->high, p.axis.high));
    const double bottom = y(p, std::max(f.bounds->low, p.axis.low));
    svg_ += "<rect class=\"band\" x=\"" + std::to_string(plotLeft) + "\" y=\"" + coordinate(top) +
            "\" width=\"" + std::to_string(plotRight - plotLeft) + "\" height=\"" +
            coordinate(std::max(1.0, bottom - top)) +
            "\"><title>95 %: " + signedText(Value::doubleValue(f.bounds->low)) + " to " +
            signedText(Value::doubleValue(f.bounds->high)) + " s/day</title></rect>\n";
  }
  across("zero", y(p, 0), "");
  for (const Span& d : a_.drifts.marks([&](double v) { return inside(p, v); })) {
    // Both ends must be on the time axis, or the line would stick out of the plot.
    if (!onAxis(d.from) || !onAxis(d.to)) continue;
    const std::string title = "<title>" + timeText(d.from, ' ', false) + " to " +
                              timeText(d.to, ' ', false) + " (record " + std::to_string(d.record) +
                              "): " + signedText(Value::doubleValue(d.value)) + " s/day</title>";
    if (!inside(p, d.value)) {
      // An interval has two times but the triangle one place, so it stands at the middle.
      beyond(p, (x(d.from) + x(d.to)) / 2, d.value, "drift-beyond");
      svg_ += title + "</path>\n";
      continue;
    }
    const std::string at = coordinate(y(p, d.value));
    // At least 2 units long, or an interval of an hour in a log of years would vanish.
    svg_ += "<line class=\"drift\" x1=\"" + coordinate(x(d.from)) + "\" x2=\"" +
            coordinate(std::max(x(d.to), x(d.from) + 2)) + "\" y1=\"" + at + "\" y2=\"" + at +
            "\">" + title + "</line>\n";
  }
  const std::string rate = signedText(Value::doubleValue(f.rate));
  // Drawn after the intervals, so that the dashed line stays visible across them.
  across("residual", y(p, f.rate), "Residual drift " + rate + " s/day");
  legend(p, {{"<line class=\"residual\" x1=\"0\" x2=\"10\" y1=\"-4\" y2=\"-4\"/>",
              "all used: " + rate + " s/day"},
             {"<rect class=\"band\" x=\"0\" y=\"-9\" width=\"10\" height=\"10\"/>", "95 %"}});
}

void Chart::sharePanel(const Panel& p) {
  frame(p, "Residual drift against the warm share", "drift (s/day)", false);
  const int bottom = p.top + p.height;
  // Maps 0 to 100 % onto the plot's width: 25 % lands at 296.25.
  const auto px = [](double percent) { return plotLeft + percent / 100 * (plotRight - plotLeft); };
  for (int percent = 0; percent <= 100; percent += 25) {
    const std::string at = coordinate(px(percent));
    svg_ += "<line class=\"tick-mark\" x1=\"" + at + "\" x2=\"" + at + "\" y1=\"" +
            std::to_string(bottom) + "\" y2=\"" + std::to_string(bottom + 4) + "\"/>";
    svg_ += "<text class=\"tick\" text-anchor=\"middle\" x=\"" + at + "\" y=\"" +
            std::to_string(bottom + 16) + "\">" + std::to_string(percent) + " % warm</text>\n";
  }
  across("zero", y(p, 0), "");
  const DriftFigures& f = a_.figures;
  bool any = false;
  for (int percent = 0; percent <= 100; ++percent) {
    // The index is the percentage itself, so the table must hold 101 entries.
    const DriftFigures::ByPercent& at = f.byPercent[static_cast<size_t>(percent)];
    if (at.n == 0) continue;
    any = true;
    // n counts the intervals of this share, but no more than five values are read as its sample;
    // the minimum keeps the copy within what is filled.
    std::vector<double> sample(at.sample.begin(), at.sample.begin() + std::min<int64_t>(at.n, 5));
    std::sort(sample.begin(), sample.end());
    // The median of the sample, or the upper of the two middle values for an even count: of 4
    // sorted values, the third.
    std::vector<double> shown{sample[sample.size() / 2]};
    // Up to three marks a column: the median, and low and high when they are on the axis. With one
    // interval these would just repeat the median.
    if (at.n > 1 && inside(p, at.low)) shown.push_back(at.low);
    if (at.n > 1 && inside(p, at.high)) shown.push_back(at.high);
    for (double v : shown) {
      const std::string title = "<title>" + std::to_string(percent) +
                                " % warm: " + signedText(Value::doubleValue(v)) + " s/day (" +
                                std::to_string(at.n) + " intervals)</title>";
      // Low and high were tested above, so only the median can end up as a triangle at the edge.
      if (!inside(p, v)) {
        beyond(p, px(percent), v, "share-beyond");
        svg_ += title + "</path>\n";
      } else {
        svg_ += "<circle class=\"share\" cx=\"" + coordinate(px(percent)) + "\" cy=\"" +
                coordinate(y(p, v)) + "\" r=\"3\">" + title + "</circle>\n";
      }
    }
  }
  if (!any) {
    note(p, "No used interval with a percentage.");
    return;
  }
  // Without separate warm and cool figures there is no line to draw, so this text takes the
  // legend's place.
  if (!f.separable) {
    svg_ += "<text class=\"legend-text\" text-anchor=\"end\" x=\"" + std::to_string(plotRight) +
            "\" y=\"" + std::to_string(p.top - 8) + "\">warm and cool not separable</text>\n";
    return;
  }
  // The fit from 0 % (cool) to 100 % (warm); the axis holds both.
  svg_ += "<line class=\"fit\" x1=\"" + coordinate(px(0)) + "\" x2=\"" + coordinate(px(100)) +
          "\" y1=\"" + coordinate(y(p, f.cool)) + "\" y2=\"" + coordinate(y(p, f.warm)) +
          "\"><title>Warm " + signedText(Value::doubleValue(f.warm)) + " s/day, cool " +
          signedText(Value::doubleValue(f.cool)) + " s/day</title></line>\n";
  legend(p, {{"<circle class=\"share\" cx=\"5\" cy=\"-4\" r=\"3\"/>", "interval"},
             {"<line class=\"fit\" x1=\"0\" x2=\"10\" y1=\"-4\" y2=\"-4\"/>",
              "fit: cool " + signedText(Value::doubleValue(f.cool)) + ", warm " +
                  signedText(Value::doubleValue(f.warm))}});
}

void Chart::correctionPanel(const Panel& p, const Thinned<ValueMark>& marks, const char* name) {
  frame(p, std::string(name) + " correction", name, true);
  disabledShading(p);
  std::vector<ValueMark> values;
  // The same test as in chooseAxes(), so the values drawn are those the axis was made for and fit
  // inside it.
  for (const ValueMark& m : marks.marks()) {
    if (onAxis(m.time)) values.push_back(m);
  }
  if (values.empty()) {
    note(p, "Not in the log.");
    return;
  }
  // Each value holds from its record until the next one; the last one to the log's end.
  std::string path =
      "M" + coordinate(x(values.front().time)) + "," + coordinate(y(p, values.front().value));
  // H before V makes steps: along at the old value to the new time, then straight to the new
  // value. A slope would suggest a gradual change.
  for (size_t i = 1; i < values.size(); ++i) {
    path += " H" + coordinate(x(values[i].time)) + " V" + coordinate(y(p, values[i].value));
  }
  path += " H" + std::to_string(plotRight);
  svg_ += "<path class=\"correction\" d=\"" + path + "\"><title>" + name + " correction from " +
          signedText(Value::doubleValue(values.front().value)) + " to " +
          signedText(Value::doubleValue(values.back().value)) + "</title></path>\n";
}

void Chart::chooseAxes(Panel& errors, Panel& drifts, Panel& share, Panel& warm, Panel& cool) const {
  // The error and drift axes: the used intervals less the outliers, and 0; what lies beyond
  // is drawn at the edge.
  const DriftFigures& f = a_.figures;
  if (f.n > 0) {
    errors.axis = Axis::around(f.lowError, f.highError, true);
    // The rates are widened by the 95 % bounds and the warm and cool figures, so the band and both
    // ends of the fit lie inside the axis.
    double low = f.lowRate, high = f.highRate;
    if (f.bounds) {
      low = std::min(low, f.bounds->low);
      high = std::max(high, f.bounds->high);
    }
    if (f.separable) {
      low = std::min({low, f.warm, f.cool});
      high = std::max({high, f.warm, f.cool});
    }
    drifts.axis = Axis::around(low, high, true);
  } else {
    // Without used intervals the errors still need a scale: that of the percentage sets if there
    // is one, else that of the coded sets.
    double low = 0, high = 0;
    // Stands for both ends: the high error is read without a test of its own.
    if (a_.lowPercentError) {
      low = static_cast<double>(*a_.lowPercentError);
      high = static_cast<double>(*a_.highPercentError);
    } else {
      for (const SetMark& m : a_.codedSets.marks()) {
        low = std::min(low, static_cast<double>(m.error));
        high = std::max(high, static_cast<double>(m.error));
      }
    }
    errors.axis = Axis::around(low, high, true);
    // Gives -0.58 to 0.58, a plain scale around zero for the empty drift and share panels.
    drifts.axis = Axis::around(0, 0, true);
  }
  // One scale for both drift panels, so that their heights can be compared.
  share.axis = drifts.axis;
  for (Panel* panel : {&warm, &cool}) {
    const Thinned<ValueMark>& marks = panel == &warm ? a_.warmCorrections : a_.coolCorrections;
    double low = 0, high = 0;
    // The first value replaces the 0 that low and high start with; otherwise zero would be drawn
    // into the range and a small change at a large value would look flat.
    bool first = true;
    for (const ValueMark& m : marks.marks()) {
      if (!onAxis(m.time)) continue;
      low = first ? m.value : std::min(low, m.value);
      high = first ? m.value : std::max(high, m.value);
      first = false;
    }
    // With no mark on the time axis this is -0.58 to 0.58, behind the note that correctionPanel()
    // writes.
    panel->axis = Axis::around(low, high, false);
  }
}

void Chart::captions(int at) {
  // Under two days the ticks show hours alone, so the caption adds the date. The limit must match
  // the one in timeTicks().
  svg_ += "<text class=\"unit\" text-anchor=\"middle\" x=\"" +
          std::to_string((plotLeft + plotRight) / 2) + "\" y=\"" + std::to_string(at) +
          "\">local time as logged" +
          (high_ - low_ < 2 * 8640000 ? " from " + timeText(low_, ' ', false).substr(0, 10)
                                      : std::string()) +
          "; kills (×) and date sets (◆) on the error chart's axis</text>\n";
  if (farCount_ > 0) {
    std::string text = "Not on the time axis, far from the rest: ";
    for (size_t i = 0; i < far_.size(); ++i) {
      text += (i > 0 ? ", record " : "record ") + std::to_string(far_[i].first) + " (" +
              timeText(far_[i].second, ' ', false) + ")";
    }
    // With 5 far marks, three are named and the text ends in "and 2 more".
    if (farCount_ > static_cast<int64_t>(far_.size()))
      text += " and " + std::to_string(farCount_ - static_cast<int64_t>(far_.size())) + " more";
    svg_ += "<text class=\"far\" text-anchor=\"middle\" x=\"" +
            std::to_string((plotLeft + plotRight) / 2) + "\" y=\"" + std::to_string(at + 20) +
            "\">" + escaped(text) + "</text>\n";
  }
}

std::string Chart::document() const {
  // Escaped once here for both the title and the heading.
  const std::string name = escaped(a_.logName);
  // The XML declaration has to be the very first text of the page. The class names in the style
  // are those the panel methods write, so rename them in both places; the rules must stay free of
  // "<" and "&", which XML would read as markup.
  std::string html =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"UTF-8\"/>\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
      "<title>Driftlog: the clock's drift in " +
      name +
      "</title>\n<style>\n"
      "body { font-family: sans-serif; color: #222; background: #fff; margin: 16px; }\n"
      "h1 { font-size: 20px; overflow-wrap: anywhere; } h2 { font-size: 16px; }\n"
      "svg { display: block; max-width: 960px; }\n"
      "pre { font-family: monospace; font-size: 13px; overflow-x: auto; }\n"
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
      "svg .drift-beyond, svg .share-beyond { fill: #1e8449; }\n"
      "svg .band { fill: #1e8449; fill-opacity: 0.15; stroke: none; }\n"
      "svg .residual { stroke: #1e8449; stroke-width: 1; stroke-dasharray: 6 4; }\n"
      "svg .share { fill: #1e8449; fill-opacity: 0.7; }\n"
      "svg .fit { stroke: #6c3483; stroke-width: 2; }\n"
      "svg .correction { fill: none; stroke: #6c3483; stroke-width: 2; }\n"
      "svg .kill { fill: none; stroke: #333; stroke-width: 2; }\n"
      "svg .date-set { fill: #d68910; }\n"
      "svg .note, svg .far { fill: #666; }\n"
      "</style>\n</head>\n<body>\n<h1>The clock's drift in " +
      name + "</h1>\n";
  // Goes in as markup, so any text in it must have been escaped when it was appended.
  html += svg_;
  html += "<h2>Summary</h2>\n<pre>";
  // Escaping leaves spaces alone, so columns in the summary keep their alignment inside the pre
  // element.
  for (const std::string& line : summaryLines(a_)) {
    html += escaped(line);
    html += "\n";
  }
  html += "</pre>\n</body>\n</html>\n";
  return html;
}

std::string Chart::page() {
  // The panels stack with 60 units between them for the tick labels of one and the title of the
  // next; the tops are 40, 340, 560, 780 and 940.
  Panel errors{40, 240, {}};
  Panel drifts{errors.top + errors.height + 60, 160, {}};
  Panel share{drifts.top + drifts.height + 60, 160, {}};
  Panel warm{share.top + share.height + 60, 100, {}};
  Panel cool{warm.top + warm.height + 60, 100, {}};
  // The last panel ends at 1040. The caption stands at 1076 and the line on far marks at 1096, so
  // the drawing is 1090 high, or 1110 with that line.
  const int height = cool.top + cool.height + (farCount_ > 0 ? 70 : 50);
  // Must come before any drawing, as y() reads the axes, and after the constructor, as the
  // correction axes depend on the time range.
  chooseAxes(errors, drifts, share, warm, cool);

  svg_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" viewBox=\"0 0 " +
          std::to_string(pageWidth) + " " + std::to_string(height) + "\">\n";
  errorPanel(errors);
  driftPanel(drifts);
  sharePanel(share);
  correctionPanel(warm, a_.warmCorrections, "Warm");
  correctionPanel(cool, a_.coolCorrections, "Cool");
  captions(cool.top + cool.height + 36);
  svg_ += "</svg>\n";
  return document();
}

}  // namespace

// The chart is a temporary that lasts until page() has returned its string, so its reference to
// the account does not outlast the callback.
int writeDriftChart(std::FILE* out) {
  return writeAccount(out, "chart", [](DriftAccount& account) { return Chart(account).page(); });
}

}  // namespace hosted
