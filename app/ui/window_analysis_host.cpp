/*
 * Lets an analysis change the drawing without undo records or repaints in between, and shows its
 * Greek code page messages as prompts.
 */
#include "app/ui/window_analysis_host.h"

#include "cad/document/draftel.h"
#include "platform/system/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

void TWindowAnalysisHost::ErrorMessage(const std::string& Text, const std::string& Caption) {
  // The prompt takes the caption before the text.
  FPrompts.Message(DecodeCodePage(Caption, kCodePageGreek), DecodeCodePage(Text, kCodePageGreek), TMsgButtons::Ok,
                   TMsgIcon::Error);
}

void TWindowAnalysisHost::SelectTool() { FCad.SetTool(TDraftel::tkSelect, ""); }

void TWindowAnalysisHost::BeginUpdate() {
  FCad.Drawing()->SetRecordUndo(false);
  FCad.View()->SetRepaintEnabled(false);
}

// Pairs do not nest: an inner end already resumes undo recording and repainting for the outer one.
void TWindowAnalysisHost::EndUpdate() {
  FCad.Drawing()->SetRecordUndo(true);
  FCad.View()->SetRepaintEnabled(true);
  FCad.Refresh();
}

}  // namespace orv
