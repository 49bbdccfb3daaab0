#!/usr/bin/python3
# Reads the fleet page of a merged HTML report with Python's own HTML parser
# and prints as JSON what it holds: the page's title; the sort inputs (their
# ids, which is checked) and what the column heads' labels point at; each
# table of runs by its order, its rows' places in order and, from the first
# table, each row's cells and link; the crash buckets, group rows and
# bucket rows with their cells and the runs they link to; the crash rates'
# rows; the error notes of the fleet and of each run's section; the folded
# sections with their summaries, ids and whether they open by themselves;
# the ids the page holds more than once; and whatever would reach outside
# the page (scripts, links, sources).
import json
import sys
from html.parser import HTMLParser


class Fleet(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []  # (tag, attrs) of the open elements
        self.title = ""
        self.radios = []
        self.label_for = []
        self.orders = {}
        self.rows = {}
        self.buckets = []
        self.rates = []
        self.errors = []  # (where, text): "fleet" or the run section's id
        self.folds = []
        self.outside = []
        self.order = None  # the table of runs being read
        self.section = None  # "buckets" or "rates" while one is read
        self.row = None  # the cells of the row being read
        self.cell = None
        self.links = None  # the links of the cell being read
        self.error = None
        self.summary = None
        self.run_id = None
        self.ids = {}  # each id of the page, how many times

    def inside(self, tag, cls):
        return any(t == tag and cls in (a.get("class") or "").split() for t, a in self.stack)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        cls = (a.get("class") or "").split()
        if a.get("id"):
            self.ids[a["id"]] = self.ids.get(a["id"], 0) + 1
        if tag in ("script", "link", "iframe", "object", "embed"):
            self.outside.append(tag)
        for name in ("src", "href"):
            if a.get(name) and not a[name].startswith("#") and not a[name].startswith("data:"):
                self.outside.append(f"{tag} {name}={a[name]}")
        if tag == "input" and "sort" in cls:
            self.radios.append({"id": a.get("id"), "type": a.get("type"), "name": a.get("name"),
                                "checked": "checked" in a})
        elif tag == "label" and self.order is not None:
            if self.order == next(iter(self.orders)):
                self.label_for.append(a.get("for"))
        elif tag == "table" and "order" in cls:
            self.order = a.get("data-order")
            self.orders[self.order] = []
        elif tag == "section" and ("buckets" in cls or "rates" in cls):
            self.section = "buckets" if "buckets" in cls else "rates"
        elif tag == "section" and "run" in cls:
            self.run_id = a.get("id")
        if tag == "tr" and (self.order is not None or self.section):
            self.row = {"class": cls, "place": a.get("data-place"), "cells": [], "links": []}
        elif tag == "td" and self.row is not None:
            self.cell = ""
            self.row["cells_classes"] = self.row.get("cells_classes", []) + [cls]
        elif tag == "a" and self.row is not None and a.get("href", "").startswith("#"):
            self.row["links"].append(a["href"])
        elif tag == "div" and "error-note" in cls:
            self.error = ""
        elif tag == "details" and "run-fold" in cls:
            self.folds.append({"open": "open" in a, "summary": "", "section": None})
        elif tag == "summary" and self.stack and self.stack[-1][0] == "details" and \
                "run-fold" in (self.stack[-1][1].get("class") or "").split():
            self.summary = ""
        if tag == "section" and "run" in cls and self.folds and self.inside("details", "run-fold"):
            self.folds[-1]["section"] = a.get("id")
        if tag not in ("input", "meta", "br", "img"):
            self.stack.append((tag, a))

    def handle_endtag(self, tag):
        while self.stack:
            open_tag, a = self.stack.pop()
            if open_tag == tag:
                break
        if tag == "td" and self.row is not None and self.cell is not None:
            self.row["cells"].append(self.cell.strip())
            self.cell = None
        elif tag == "tr" and self.row is not None:
            if self.row["cells"]:
                if self.order is not None:
                    self.orders[self.order].append(int(self.row["place"]))
                    if len(self.orders) == 1:
                        self.rows[self.row["place"]] = {"class": self.row["class"], "cells": self.row["cells"],
                                                        "links": self.row["links"]}
                elif self.section == "buckets":
                    self.buckets.append({"kind": self.row["class"], "cells": self.row["cells"],
                                         "links": self.row["links"]})
                elif self.section == "rates":
                    self.rates.append(self.row["cells"])
            self.row = None
        elif tag == "table":
            self.order = None
        elif tag == "section":
            self.section = None
        elif tag == "div" and self.error is not None:
            self.errors.append([self.run_id or "fleet", self.error.strip()])
            self.error = None
        elif tag == "summary" and self.summary is not None:
            self.folds[-1]["summary"] = " ".join(self.summary.split())
            self.summary = None

    def handle_data(self, data):
        if len(self.stack) >= 2 and self.stack[-1][0] == "title" and self.stack[-2][0] == "head":
            self.title += data
        if self.cell is not None:
            self.cell += data
        if self.error is not None:
            self.error += data + " "
        if self.summary is not None:
            self.summary += data + " "


with open(sys.argv[1], encoding="utf-8") as f:
    page = Fleet()
    page.feed(f.read())
    page.close()
print(json.dumps({"title": page.title, "radios": page.radios, "label_for": page.label_for, "orders": page.orders,
                  "rows": page.rows, "buckets": page.buckets, "rates": page.rates, "errors": page.errors,
                  "folds": page.folds, "outside": page.outside,
                  "duplicate_ids": sorted(i for i, n in page.ids.items() if n > 1)}, ensure_ascii=False))
