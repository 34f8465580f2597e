"""Makes the harness page of a chart: the chart's own page with a script that, once the browser
has laid it out, checks that every text and mark of the drawing lies inside it, every time set
inside the error chart's plot, no text overlaps another text or a data mark (the boxes that
getBBox gives, taken to the screen), the page needs no sideways scroll, and the time axis
shows dates; it writes the verdict into the page's title.
Usage: harness.py CHART HARNESS"""
import sys

chart = open(sys.argv[1], encoding="utf-8").read()
script = """<script><![CDATA[
window.addEventListener("load", function () {
  var svg = document.querySelector("svg");
  var box = svg.getBoundingClientRect();
  var plot = svg.querySelector("rect.plot").getBoundingClientRect();
  var outside = [];
  var inside = function (r, b, slack) {
    return r.left >= b.left - slack && r.right <= b.right + slack &&
        r.top >= b.top - slack && r.bottom <= b.bottom + slack;
  };
  // The element's getBBox taken through its transforms to the screen: the box of its corners.
  var screenBox = function (e) {
    var b = e.getBBox(), m = e.getScreenCTM(), p = svg.createSVGPoint();
    var xs = [], ys = [];
    [[b.x, b.y], [b.x + b.width, b.y], [b.x, b.y + b.height],
     [b.x + b.width, b.y + b.height]].forEach(function (c) {
      p.x = c[0]; p.y = c[1];
      var q = p.matrixTransform(m);
      xs.push(q.x); ys.push(q.y);
    });
    return {left: Math.min.apply(null, xs), right: Math.max.apply(null, xs),
            top: Math.min.apply(null, ys), bottom: Math.max.apply(null, ys)};
  };
  var overlap = function (a, b, slack) {
    return a.left < b.right - slack && b.left < a.right - slack &&
        a.top < b.bottom - slack && b.top < a.bottom - slack;
  };
  var marks = svg.querySelectorAll("text, circle, rect, line, path");
  marks.forEach(function (e) {
    if (!inside(e.getBoundingClientRect(), box, 0.5))
      outside.push(e.tagName + " " + (e.textContent || "").slice(0, 30));
  });
  var sets = svg.querySelectorAll(".time-set");
  var untitled = 0;
  sets.forEach(function (e) {
    if (!inside(e.getBoundingClientRect(), plot, 4.5)) outside.push("set " + e.textContent);
    if (!e.querySelector("title")) untitled += 1;
  });
  var texts = Array.prototype.map.call(svg.querySelectorAll("text"), function (e) {
    return {e: e, b: screenBox(e)};
  });
  var data = Array.prototype.map.call(
      svg.querySelectorAll(".time-set, .kill, .date-set, .share, .share-beyond, .drift-beyond, g.legend > :not(text)"),
      function (e) { return {e: e, b: screenBox(e)}; });
  var overlaps = [];
  for (var i = 0; i < texts.length; ++i) {
    for (var j = i + 1; j < texts.length; ++j) {
      if (overlap(texts[i].b, texts[j].b, 0.5))
        overlaps.push(texts[i].e.textContent.slice(0, 20) + " / " + texts[j].e.textContent.slice(0, 20));
    }
    for (var k = 0; k < data.length; ++k) {
      if (overlap(texts[i].b, data[k].b, 0.5))
        overlaps.push(texts[i].e.textContent.slice(0, 20) + " / a " + data[k].e.getAttribute("class"));
    }
  }
  var wide = document.documentElement.scrollWidth > window.innerWidth ? 1 : 0;
  var dated = Array.prototype.filter.call(svg.querySelectorAll("text.tick"), function (e) {
    return /^(\\d{4}-\\d\\d-\\d\\d|\\d\\d:\\d\\d)$/.test(e.textContent);
  }).length;
  document.title = "checked " + marks.length + " marks, " + sets.length + " sets, " +
      untitled + " untitled, " + outside.length + " outside, " + overlaps.length +
      " overlaps, " + wide + " wide, " + dated + " dated: " +
      outside.concat(overlaps).slice(0, 3).join("; ");
});
]]></script>
"""
open(sys.argv[2], "w", encoding="utf-8").write(chart.replace("</body>", script + "</body>"))
