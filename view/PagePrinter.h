// Printing a page view's page: laid out again at the width of the device's page (page pixels
// scaled to the device's resolution), cut into pages only between lines, embedded widgets drawn
// with QWidget::render, and the view's own layout put back afterwards.
#pragma once

#include <vector>

#include "text/PageBreaks.h"

class QPagedPaintDevice;

namespace Quire {

class THTMLScrollView;

// The printed pages as rows of the page laid out for the device (in page pixels), one entry
// per page; empty when nothing was printed (no page, or the device would not paint) and when
// printing failed part way (memory ran out, the device refused a new page): what reached the
// device then is no whole print.
std::vector<TPageSpan> PrintPage(THTMLScrollView& view, QPagedPaintDevice& device);

}  // namespace Quire
