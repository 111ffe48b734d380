#pragma once
// The main window's bookmark glyphs (imgBookmarks): every document editor draws its bookmarks from
// this list, and the pop-up menu's bookmark items show the same pictures.

#include "platform/Graphics.h"
#include "runtime/Component.h"

class TQLBookmarkImages : public TComponent, public TCustomImageList {
 public:
  explicit TQLBookmarkImages(TComponent* AOwner);
  const char* ClassName() const override { return "TQLBookmarkImages"; }

  // Ten glyphs, index n showing the digit n.
  int Count() const override { return 10; }
  int Width() const override;
  int Height() const override;
  // A disabled glyph is drawn greyed.
  void Draw(TCanvas& Canvas, int X, int Y, int Index, bool Enabled) override;
  // All glyphs side by side, index 0 first; fully transparent around each ribbon.
  const TPixelImage& Strip(bool Enabled = true) const { return Enabled ? FStrip : FDisabled; }

 private:
  TPixelImage FStrip;
  TPixelImage FDisabled;
};
