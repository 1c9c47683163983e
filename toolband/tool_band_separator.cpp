/*
 * Sets the fixed width through the base class and adds the menu line after the base class has
 * recorded the attachment.
 */
#include "toolband/tool_band_separator.h"

#include "platform/win/menu.h"

namespace {

constexpr int kSeparatorWidth = 6;

}  // namespace

CToolBandSeparator::CToolBandSeparator() : CToolBandItem(nullptr, nullptr) {
  // The qualified call is needed: this class's own SetWidth ignores its argument, so the width
  // would never be stored.
  CToolBandItem::SetWidth(kSeparatorWidth);
}

bool CToolBandSeparator::AttachToMenu(CToolBandCtrl* toolbar, HMENU menu, int position, int id) {
  CToolBandItem::AttachToMenu(toolbar, menu, position, id);
  // At its own position, so that later entries keep their places.
  BOOL added = position < 0 ? AppendMenuA(menu, MF_SEPARATOR, 0, nullptr)
                            : InsertMenuA(menu, static_cast<UINT>(position),
                                          MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  return added != FALSE;
}
