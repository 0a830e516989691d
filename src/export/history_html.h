// SPDX-License-Identifier: MIT
// The pilot history as one self-contained web page.
#ifndef TORVIK_EXPORT_HISTORY_HTML_H_
#define TORVIK_EXPORT_HISTORY_HTML_H_

#include "export/history.h"
#include "export/line_chart.h"

namespace torvik {

// The most pilots of the page's charts.
inline constexpr int kHistoryChartedPilots = kChartSeries;

// The page (HtmlPageStart ... HtmlPageEnd), UTF-8, readable without its script: the heading, the
// first and the last log, two SVG line charts over the logs for the ten pilots ranked highest
// after the last log (their bounties, and their ranks: who overtook whom), each with its heading
// and a legend of their names in the lines' colours, then the standings after the last log (a
// table of the living pilots as the list would show them, sortable by its heads). Every text is
// escaped. The charts go to the sink line by line.
void WriteHistoryHtml(const PilotHistory& history, const TextSink& sink);

}  // namespace torvik

#endif  // TORVIK_EXPORT_HISTORY_HTML_H_
