"""Makes the harness page of a chart: the chart's own page with a script that, once the browser
has laid it out, checks that every text and mark of the drawing lies inside it and every time
set inside the error chart's plot, and writes the verdict into the page's title.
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
  document.title = "checked " + marks.length + " marks, " + sets.length + " sets, " +
      untitled + " untitled, " + outside.length + " outside: " + outside.slice(0, 3).join("; ");
});
]]></script>
"""
open(sys.argv[2], "w", encoding="utf-8").write(chart.replace("</body>", script + "</body>"))
