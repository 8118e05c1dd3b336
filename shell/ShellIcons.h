#pragma once
// Icons of shell items beyond what one item tells: the stock indexes of the system image list
// used before any item is known, the parameters of a thumbnail request, and the switch that
// marks reparse points with an overlay.
#include <cstdint>

namespace shell {

class TNamespace;

// The stock index of a kind of item, answered without any item existing: 0 closed folder,
// 1 open folder, 2 a file of an unregistered type, 3 the fixed index 29, 4 the user's
// documents folder (-1 when it does not parse; kind 0 when there is no desktop); -1 for any
// other kind. 0 when the shell cannot answer.
int DefaultSysImageIndex(uint8_t Kind);

// When set, OverlayIndex gives reparse points overlay 4 where the folder has no overlay for
// them. Off unless a caller turns it on.
extern bool ReparseOverlayEnabled;

// The parameters of a thumbnail request for its owner; the owner keeps it until its cache is
// flushed. Nothing extracts a thumbnail with it.
struct TExtractImage {
  static constexpr uint32_t IEIFLAG_SCREEN = 0x20;
  explicit TExtractImage(TNamespace* AOwner) : Owner(AOwner) {}

  uint32_t Flags = IEIFLAG_SCREEN;
  uint32_t Width = 200, Height = 200;
  uint32_t ColorDepth = 32;
  TNamespace* Owner;
};

}  // namespace shell
