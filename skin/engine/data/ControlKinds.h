#pragma once
// Control-kind codes: a skinned object's host sets one at construction, and it decides the
// default section and how the object reacts to the mouse and to focus. Kinds above 255
// belong to none of the sets.
#include <string_view>

namespace skin {

// Kinds the hosts of the skinning library set for themselves.
inline constexpr int ckFormProvider = 224, ckFrameAdapter = 226, ckAdapterItem = 227;

// Mouse-over neither makes the control hot nor is recorded.
bool IsNoHoverKind(int Kind);
// Mouse-over starts no glow.
bool IsNoGlowKind(int Kind);
// Speed buttons and buttons manage their glow themselves.
bool IsButtonGlowKind(int Kind);
// Edit-like: takes its colours from the section; focus and hover repaint the frame.
bool IsEditKind(int Kind);
// The section a control of that kind is drawn from when it names none; empty when the kind
// has no default (the host's class name is used then).
std::string_view DefaultSectionOf(int Kind);

}  // namespace skin
