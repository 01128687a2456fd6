/*
 * Adds a moving highlight to the progress bar. Painting loads the image, starts a 100 ms timer and
 * draws the image inside the filled part, and each timer tick pushes the highlight forward.
 * Reaching the maximum stops the timer and drops the image, so a later value below the maximum
 * starts it all over.
 */
#include "ui/progress_ex.h"

#include <algorithm>
#include <cstdio>

#include "kit/control_factory.h"
#include "kit/image_cache.h"
#include "kit/paint_manager.h"

namespace {

// The kit lays out and draws at 100 %: window pixels are unscaled pixels.
constexpr int kScalePercent = 100;

int Unscaled(int pixels) { return pixels * 100 / kScalePercent; }

}  // namespace

// Kills the timer so the manager sends no more ticks to a destroyed control.
CProgressExUI::~CProgressExUI() { StopMoving(); }

CControlUI* CProgressExUI::GetInterface(std::wstring_view name) {
  return name == L"ProgressEx" ? this : CProgressUI::GetInterface(name);
}

void CProgressExUI::StopMoving() {
  if (GetManager()) GetManager()->KillTimer(this, kMoveTimerId);
  m_moveRect = {};
  m_moveImage.reset();
}

void CProgressExUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
  if (!EqualsNoCase(name, L"moveforeimage")) return CProgressUI::SetAttribute(name, value);
  if (m_moveImageFile == value) return;
  m_moveImageFile = value;
  m_moveImage.reset();
  Invalidate();
}

void CProgressExUI::DoEvent(TEventUI& event) {
  if (event.Type != UiEventType::Timer || event.wParam != kMoveTimerId) return CProgressUI::DoEvent(event);
  const int span = GetMaxValue() - GetMinValue();
  if (span <= 0) return;
  // The step grows with the value: value 50 of span 100 moves 10 pixels per tick. The step is
  // never less than 1 pixel.
  const int step = std::max(1, GetValue() * 20 / span);
  if (IsHorizontal()) m_moveRect.left += step;
  else m_moveRect.top += step;
  Invalidate();
}

void CProgressExUI::PaintStatusImage(CPaintContext& ctx) {
  CProgressUI::PaintStatusImage(ctx);
  if (GetValue() == GetMinValue() || m_moveImageFile.empty() || !GetManager()) return;
  if (!m_moveImage) {
    m_moveImage = LoadSkinImage(m_moveImageFile);
    if (!m_moveImage) return;
    GetManager()->SetTimer(this, kMoveTimerId, kMovePeriodMs);
  }
  if (GetValue() == GetMaxValue()) return StopMoving();

  const int span = GetMaxValue() - GetMinValue();
  if (span <= 0) return;
  const int width = m_rcItem.Width(), height = m_rcItem.Height();
  UiRect filled{0, 0, width, height};
  // The product is widened to 64 bits. With width 400, range 0 to 100 and value 25, the filled
  // part ends at 100. A vertical bar fills from the bottom.
  if (IsHorizontal()) filled.right = static_cast<int>(static_cast<long long>(GetValue() - GetMinValue()) * width / span);
  else filled.top = static_cast<int>(static_cast<long long>(height) * (GetMaxValue() - GetValue()) / span);
  filled = {Unscaled(filled.left), Unscaled(filled.top), Unscaled(filled.right), Unscaled(filled.bottom)};

  // An empty rectangle, at first paint or after a reset, puts the highlight at the start of the
  // filled part.
  if (m_moveRect.right - m_moveRect.left <= 0) {
    m_moveRect.left = filled.left;
    m_moveRect.top = filled.top;
  }
  const int imageWidth = m_moveImage->width, imageHeight = m_moveImage->height;
  m_moveRect.right = std::min(filled.right, m_moveRect.left + imageWidth);
  m_moveRect.bottom = std::min(filled.bottom, m_moveRect.top + imageHeight);
  const int shownWidth = m_moveRect.right - m_moveRect.left, shownHeight = m_moveRect.bottom - m_moveRect.top;
  // Take a 40-pixel image with the filled part ending at 100. Left 75 shows 25 pixels and is
  // drawn; left 85 shows only 15, under half, and restarts.
  if (shownWidth >= imageWidth / 2 && shownHeight >= imageHeight / 2) {
    wchar_t where[160];
    std::swprintf(where, sizeof where / sizeof where[0], L"' dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", m_moveRect.left,
                  m_moveRect.top, m_moveRect.right, m_moveRect.bottom, 0, 0, shownWidth, shownHeight);
    DrawImage(ctx, L"file='" + m_moveImageFile + where);
  } else {
    // Too little of it fits before the filled end: start again at the beginning.
    m_moveRect.left = filled.left;
    m_moveRect.top = filled.top;
  }
}
