#include "reports/preview.h"

#include "reports/previewwindow.h"
#include "ui/ui.h"

namespace kalvenor {

void preview(const engine::Document& document, const PreviewOptions& options, QWidget* parent)
{
    PreviewWindow window(document, options, parent);
    ui::exec(&window);
}

} // namespace kalvenor
