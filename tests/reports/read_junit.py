#!/usr/bin/python3
# Reads a JUnit XML file with junitparser, as a CI system's reader does, and
# prints what it found as JSON: each suite with its counts, properties and
# system-out, each case with its properties, its results and its own
# system-out and system-err. A file that is no well-formed XML
# fails here with the parser's message.
import json
import sys

from junitparser import JUnitXml, TestSuite
from junitparser.junitparser import Properties, SystemErr, SystemOut


def text_of(element, child):
    found = element.child(child)
    return found.text if found is not None else None


def suite_of(suite):
    return {
        "name": suite.name,
        "tests": suite.tests,
        "failures": suite.failures,
        "errors": suite.errors,
        "skipped": suite.skipped,
        "time": suite.time,
        "timestamp": suite.timestamp,
        "properties": [[p.name, p.value] for p in suite.properties()],
        "system_out": text_of(suite, SystemOut),
        "system_err": text_of(suite, SystemErr),
        "cases": [
            {
                "name": case.name,
                "classname": case.classname,
                "time": case.time,
                "properties": [[p.name, p.value] for p in (case.child(Properties) or [])],
                "system_out": case.system_out,
                "system_err": case.system_err,
                "results": [
                    {"kind": type(r).__name__.lower(), "message": r.message, "type": r.type, "text": r.text}
                    for r in case.result
                ],
            }
            for case in suite
        ],
    }


xml = JUnitXml.fromfile(sys.argv[1])
suites = [xml] if isinstance(xml, TestSuite) else list(xml)
print(json.dumps({"root": xml._tag, "suites": [suite_of(s) for s in suites]}, ensure_ascii=False))
