// SPDX-License-Identifier: MIT
// Where a long output goes, piece by piece, so that it is never held whole.
#ifndef TORVIK_EXPORT_TEXT_SINK_H_
#define TORVIK_EXPORT_TEXT_SINK_H_

#include <functional>
#include <string_view>

namespace torvik {

// Takes the next piece of the output.
using TextSink = std::function<void(std::string_view)>;

}  // namespace torvik

#endif  // TORVIK_EXPORT_TEXT_SINK_H_
