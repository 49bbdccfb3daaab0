#pragma once
// The run's timeline as inline SVG: a time axis in minutes and seconds, one
// row (a g of class "row") per program with one bar per life, from its
// launch to its close request, kill or exit, coloured by how it ended; a
// red diamond (class "crash") per crash and an orange triangle (class
// "failed") per launch that failed, a purple square (class "limit") per
// limit passed and a striped band (class "hang", its length in ms in
// data-length-ms) over the time a window did not answer, each with its tooltip; under the row of a program whose use
// was sampled, a strip (a g of class "use") with its memory and handles
// over all its lives, their values in data attributes; the pauses as bands
// over every row and in a row of their own, and the ticks whose key was
// withheld in a row of theirs.
#include <string>
#include <string_view>

#include "main/reports/run_record.h"

// The run's place among the runs of a page (1 for the first) keeps the ids
// of its drawing apart from theirs; 0 for a page of one run.
std::string TimelineSvg(const RunRecord& run, std::size_t place = 0);

// At most this many characters of a text: its end, where a command's
// program name is, with "…" in place of the rest.
std::string Shortened(std::string_view utf8, std::size_t characters);
