#!/usr/bin/python3
# Reads an HTML report with Python's own HTML parser and prints as JSON what
# its timelines hold: per SVG, the rows (g.row) with their slots, the crash
# marks with their tooltips, the failed launch marks, the lives, pauses and
# withheld ticks, the sample strips (g.use) with their data and the number
# of points of each line, the limit marks with their tooltips, the hang bands
# with their tooltips and lengths; the pictures
# (img) with their alt texts, whether their data is inlined, and whether
# they are beside a failure or in the strip of pictures; the links to local
# files; and anything that would reach outside the page: scripts, links,
# sources, style urls other than the page's own fragments and data. Each
# SVG is also read as XML on its own, so that it can be taken out of the
# page.
import json
import re
import sys
import xml.etree.ElementTree as ElementTree
from html.parser import HTMLParser


class Report(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.svgs = []
        self.outside = []
        self.page_title = ""
        self.stack = []  # (tag, classes) of the open elements
        self.title_of = None  # the mark whose <title> is being read
        self.in_page_title = False
        self.images = []
        self.file_links = []

    def classes(self, attrs):
        return (dict(attrs).get("class") or "").split()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for name, value in attrs:
            if value is None:
                continue
            if name == "src" and tag == "img" and value.startswith("data:image/png;base64,"):
                continue
            if name == "href" and tag == "a" and value.startswith("file://"):
                self.file_links.append(value)
                continue
            if name in ("src", "href", "xlink:href", "action", "poster") and not value.startswith("#"):
                self.outside.append(f"{tag} {name}={value}")
            if name == "style" and re.search(r"url\((?!#)", value):
                self.outside.append(f"{tag} style={value}")
        if tag == "img":
            src = a.get("src") or ""
            where = "failure" if any("failure" in c for _, c in self.stack) else (
                "strip" if any("strip" in c for _, c in self.stack) else "elsewhere")
            self.images.append({"alt": a.get("alt"), "inlined": src.startswith("data:image/png;base64,"),
                                "bytes": len(src), "where": where})
            if not src.startswith("data:image/png;base64,"):
                self.outside.append(tag)
        elif tag == "script" or (tag == "link") or tag in ("iframe", "object", "embed"):
            self.outside.append(tag)
        cls = self.classes(attrs)
        if tag == "svg" and "timeline" in cls:
            self.svgs.append({"rows": [], "crashes": [], "failed": [], "limits": [], "hangs": [], "hang_lengths": [],
                              "uses": [], "lives": 0,
                              "pauses": 0, "withheld": 0})
        elif self.svgs and any(t == "svg" for t, _ in self.stack):
            svg = self.svgs[-1]
            if tag == "g" and "row" in cls:
                svg["rows"].append(a.get("data-slot"))
            elif tag == "path" and "crash" in cls:
                svg["crashes"].append("")
                self.title_of = ("crashes", len(svg["crashes"]) - 1)
            elif tag == "g" and "use" in cls:
                svg["uses"].append({"slot": svg["rows"][-1] if svg["rows"] else None,
                                    "ms": a.get("data-ms", "").split(), "rss_kib": a.get("data-rss-kib", "").split(),
                                    "handles": a.get("data-handles", "").split(), "gdi": a.get("data-gdi", "").split(),
                                    "lines": {}})
            elif tag == "polyline" and svg["uses"]:
                svg["uses"][-1]["lines"][" ".join(cls)] = len(a.get("points", "").split())
            elif tag == "path" and "limit" in cls:
                svg["limits"].append("")
                self.title_of = ("limits", len(svg["limits"]) - 1)
            elif tag == "rect" and "hang" in cls:
                svg["hangs"].append("")
                svg["hang_lengths"].append(int(a.get("data-length-ms", "-1")))
                self.title_of = ("hangs", len(svg["hangs"]) - 1)
            elif tag == "path" and "failed" in cls:
                svg["failed"].append("")
                self.title_of = ("failed", len(svg["failed"]) - 1)
            elif tag == "rect" and "life" in cls:
                svg["lives"] += 1
            elif tag == "rect" and "pause" in cls:
                svg["pauses"] += 1
            elif tag == "rect" and "withheld-ticks" in cls:
                svg["withheld"] += 1
        if tag == "title" and not self.stack_has("svg"):
            self.in_page_title = True
        self.stack.append((tag, cls))

    def stack_has(self, tag):
        return any(t == tag for t, _ in self.stack)

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, _ = self.stack.pop()
            if open_tag == tag:
                break
        if tag in ("path",):
            self.title_of = None
        if tag == "title":
            self.in_page_title = False

    def handle_data(self, data):
        if self.in_page_title:
            self.page_title += data
        elif self.title_of and self.stack and self.stack[-1][0] == "title":
            kind, index = self.title_of
            self.svgs[-1][kind][index] += data


with open(sys.argv[1], encoding="utf-8") as f:
    text = f.read()
report = Report()
report.feed(text)
report.close()
svg_xml = []
for svg in re.findall(r"<svg\b.*?</svg>", text, re.DOTALL):
    try:
        ElementTree.fromstring(svg)
        svg_xml.append("ok")
    except ElementTree.ParseError as e:
        svg_xml.append(str(e))
print(json.dumps({"title": report.page_title, "svgs": report.svgs, "svg_xml": svg_xml, "outside": report.outside,
                  "images": report.images, "file_links": report.file_links}, ensure_ascii=False))
