// Icon Services, as far as the program uses it: icons found by creator and
// type (the alert icons 'stop', 'caut' and 'note' of the system), drawn
// into a rectangle of the current port. The pictures are the program's own,
// data/icons/<type>.png ("stop.png"...).
#pragma once

#include "platform/mac_types.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd_color.h"

struct OpaqueIconRef;
using IconRef = OpaqueIconRef*;
using IconAlignmentType = int16_t;
using IconTransformType = int16_t;
using IconServicesUsageFlags = UInt32;

enum : IconAlignmentType { kAlignNone = 0, kAlignAbsoluteCenter = 5 };
enum : IconTransformType { kTransformNone = 0, kTransformDisabled = 1, kTransformSelected = 0x4000 };
enum : IconServicesUsageFlags { kIconServicesNormalUsageFlag = 0 };
inline constexpr OSType kSystemIconsCreator = FourCC("macs");
inline constexpr OSType kAlertStopIcon = FourCC("stop");
inline constexpr OSType kAlertCautionIcon = FourCC("caut");
inline constexpr OSType kAlertNoteIcon = FourCC("note");
enum : OSErr { noSuchIconErr = -2582 };

// The icon of a type (the creator and volume are not needed here); the
// caller releases it. noSuchIconErr when there is no picture for the type.
OSErr GetIconRef(int16_t vRefNum, OSType creator, OSType iconType, IconRef* icon);
// The icon family of a resource ID (data/icons/<id>.png) as an icon
// reference; the caller releases it. noSuchIconErr when there is none.
OSErr GetIconRefFromIconFamily(int16_t resourceID, IconRef* icon);
OSErr ReleaseIconRef(IconRef icon);
// Draws the icon into the rectangle: scaled down to fit, never up, and
// centred for kAlignAbsoluteCenter (else at the top-left); with a transform
// as PlotCIconHandle.
OSErr PlotIconRef(const Rect* rect, IconAlignmentType align, IconTransformType transform, IconServicesUsageFlags usage,
                  IconRef icon);

// Draws a colour icon into the rectangle: scaled to it for kAlignNone, at
// its own size (scaled down to fit) and centred for kAlignAbsoluteCenter.
// kTransformDisabled dims it (halfway to the port's background colour, as
// a half-transparent icon looks); kTransformSelected darkens it (each
// component to two thirds).
OSErr PlotCIconHandle(const Rect* rect, IconAlignmentType align, IconTransformType transform, CIconHandle icon);
// A copy of the icon with the transform applied; the caller disposes it.
// `background` is the colour a disabled icon is dimmed towards.
CIconHandle NewTransformedCIcon(CIconHandle icon, IconTransformType transform, const RGBColor& background);
