#pragma once

#include <QObject>

// The enumerations and sets that stored descriptions name, in one namespace so that the loader
// reads them by name through the meta-object system.
namespace tempolumen {
namespace toolkit {
Q_NAMESPACE

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
Q_ENUM_NS(TCloseAction)

enum class TAlign { alNone, alLeft };
Q_ENUM_NS(TAlign)

enum class TShapeType { stRectangle, stCircle };
Q_ENUM_NS(TShapeType)

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };
Q_ENUM_NS(TAlignment)

enum class TBevelCut { bvNone, bvLowered, bvRaised };
Q_ENUM_NS(TBevelCut)

enum class TBitBtnKind { bkCustom, bkOK };
Q_ENUM_NS(TBitBtnKind)

enum class TScrollStyle { ssNone, ssBoth };
Q_ENUM_NS(TScrollStyle)

// Accepted and ignored: a pop-up menu opens with its left edge at the point.
enum class TPopupAlignment { paLeft };
Q_ENUM_NS(TPopupAlignment)

// Accepted and ignored: every window has the dialog frame.
enum class TBorderStyle { bsDialog };
Q_ENUM_NS(TBorderStyle)

enum class TFormStyle { fsNormal, fsStayOnTop };
Q_ENUM_NS(TFormStyle)

enum class TWindowState { wsNormal, wsMinimized };
Q_ENUM_NS(TWindowState)

enum class TPosition { poDesigned, poScreenCenter };
Q_ENUM_NS(TPosition)

// Which boxes the caption bar offers.
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_FLAG_NS(TBorderIcons)

} // namespace toolkit
} // namespace tempolumen

Q_DECLARE_OPERATORS_FOR_FLAGS(tempolumen::toolkit::TBorderIcons)
