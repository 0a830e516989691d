// The pilot history as one self-contained web page.
#ifndef TORVIK_EXPORT_HISTORY_HTML_H_
#define TORVIK_EXPORT_HISTORY_HTML_H_

#include "export/history.h"

namespace torvik {

// The most pilots of the page's charts.
inline constexpr int kHistoryChartedPilots = 10;

// The page (HtmlPageStart ... HtmlPageEnd), UTF-8, no script: the heading, the first and the last
// log, two SVG line charts over the logs for the ten pilots ranked highest after the last log
// (their bounties, and their ranks: who overtook whom), each with a legend of their names in the
// lines' colours, then the standings after the last log (a table of the living pilots as the list
// would show them). Every text is escaped.
void WriteHistoryHtml(const PilotHistory& history, const TextSink& sink);

}  // namespace torvik

#endif  // TORVIK_EXPORT_HISTORY_HTML_H_
