/*
 * Turns the editor's lines of text and its cursor into draw items, appended to the caller's list
 * from back to front: the band, the text, then the marker. The caller sets lines, hasCursor and
 * cursor before each Build.
 */
#include "frontend/desktop/EditorPanel.h"

namespace tovrin {

void EditorPanel::Build(int w, int h, std::vector<eng::UIDrawItem>& out) {
  // Sized for the narrower side, so the lines fit a phone-shaped window too.
  const float s = std::min(w, h) / 1080.0f;
  const float lineH = 36 * s, pad = 10 * s;
  // The band grows with the number of lines: at 1080x1920 the scale is 1, so two lines take 2 * 36
  // + 2 * 10 = 92 pixels.
  const float bandH = lineH * static_cast<float>(lines.size()) + 2 * pad;
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  out.push_back(Box({0, H - bandH, W, bandH}, {0.05f, 0.07f, 0.12f, 0.78f}));
  for (size_t i = 0; i < lines.size(); ++i) {
    eng::UIDrawItem t = Label({pad, H - pad - lineH * static_cast<float>(i + 1), W - 2 * pad, lineH}, lines[i],
                              24 * s, i == 0, i + 1 == lines.size() ? eng::Color{1, 0.85f, 0.35f, 1} : eng::Color{1, 1, 1, 1});
    t.alignment = eng::TextAnchor::MiddleLeft;
    out.push_back(std::move(t));
  }
  if (hasCursor) {
    const float m = 22 * s;
    // Two thin bars crossing at the cursor, each five times as long as it is thick.
    out.push_back(Box({cursor.x - m, cursor.y - m / 5, 2 * m, 2 * m / 5}, {1, 0.2f, 0.35f, 0.95f}));
    out.push_back(Box({cursor.x - m / 5, cursor.y - m, 2 * m / 5, 2 * m}, {1, 0.2f, 0.35f, 0.95f}));
  }
}

}  // namespace tovrin
