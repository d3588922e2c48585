#pragma once

#include <QSize>
#include <QString>

#include <optional>

// A frame size written "WxH" (or "WXH"), both sides whole numbers from 1 to
// MaxSide: past 8K a side, encoders and memory give out.
namespace FrameSizeText {

constexpr int MaxSide = 8192;

std::optional<QSize> parse(const QString &text);

} // namespace FrameSizeText
