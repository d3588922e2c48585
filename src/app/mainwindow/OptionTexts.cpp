#include "OptionTexts.h"

#include "VelliskError.h"

#include <cstring>

namespace {

struct OptionTextRow
{
    const char *name;
    const char *caption;
    const char *unit;
    const char *tip;
    const char *sample;
};

// The captions stay short, as the command line's names are; the tooltips
// say the whole of it.
const OptionTextRow optionTextRows[] = {
    {"first-step", QT_TRANSLATE_NOOP("OptionTexts", "首步"), QT_TRANSLATE_NOOP("OptionTexts", "点"),
     QT_TRANSLATE_NOOP("OptionTexts", "首步：第 0 步画文件的第几个点"), "99999999"},
    {"step-stride", QT_TRANSLATE_NOOP("OptionTexts", "步距"), QT_TRANSLATE_NOOP("OptionTexts", "点/步"),
     QT_TRANSLATE_NOOP("OptionTexts", "步距：第 s 步画文件的第 首步 + s × 步距 个点"), "99999"},
    {"plane", QT_TRANSLATE_NOOP("OptionTexts", "平面"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "平面：画出的两个坐标，横轴为第一个；范围和球心都用这两个坐标"), ""},
    {"fit", QT_TRANSLATE_NOOP("OptionTexts", "适合"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "把 X、Y 范围设成所列文件要画的点：留 5% 边，两轴一个单位一样长"), ""},
    {"unwrap", QT_TRANSLATE_NOOP("OptionTexts", "展开"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "展开：没有镜像标记的周期性文件（dump、扩展 XYZ、H5MD）按每步的盒子以最小镜像展开"), ""},
    {"trail", QT_TRANSLATE_NOOP("OptionTexts", "尾迹"), QT_TRANSLATE_NOOP("OptionTexts", "步"),
     QT_TRANSLATE_NOOP("OptionTexts", "尾迹：每个点留下的步数；0 为整条路径"), "99999"},
    {"fade", QT_TRANSLATE_NOOP("OptionTexts", "渐隐"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "渐隐：点随着在尾迹中变老而淡向底下的颜色"), ""},
    {"head", QT_TRANSLATE_NOOP("OptionTexts", "标头"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "标头：每条轨迹当前的点画成一个圆点"), ""},
    {"color-by", QT_TRANSLATE_NOOP("OptionTexts", "着色"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "着色：颜色表示文件、步、速度、数据的 z 坐标，或数据的一列"), ""},
    {"colormap", QT_TRANSLATE_NOOP("OptionTexts", "色图"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "色图：所着色的量的颜色映射"), ""},
    {"color-range", QT_TRANSLATE_NOOP("OptionTexts", "范围"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "范围：色图两端的量值；两格都空时用绘图自己的范围"), "-1.2345e+06"},
    {"title", QT_TRANSLATE_NOOP("OptionTexts", "标题"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "标题：画在图的上边"), ""},
    {"time-label", QT_TRANSLATE_NOOP("OptionTexts", "时标"), "",
     QT_TRANSLATE_NOOP("OptionTexts",
                       "时标：含一个数字占位符（%f、%.Nf、%g、%.Ng、%e、%.Ne）的文字，%% 为百分号；空则不画"),
     ""},
    {"dt", QT_TRANSLATE_NOOP("OptionTexts", "时步"), QT_TRANSLATE_NOOP("OptionTexts", "秒"),
     QT_TRANSLATE_NOOP("OptionTexts", "时步：文件相邻两点之间的秒数"), "0.0000001"},
    {"colorbar", QT_TRANSLATE_NOOP("OptionTexts", "色标"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "色标：色标（或图例）所在的角"), ""},
    {"legend", QT_TRANSLATE_NOOP("OptionTexts", "图例"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "图例：按文件着色时，画出各文件的颜色和名字"), ""},
    {"box", QT_TRANSLATE_NOOP("OptionTexts", "盒"), "",
     QT_TRANSLATE_NOOP("OptionTexts", "盒：所列第一个有周期盒的文件的盒子，画成所显示那一步的样子"), ""},
};

QString translated(const char *text) { return *text ? OptionTexts::tr(text) : QString(); }

} // namespace

OptionTexts OptionTexts::of(const char *name)
{
    for (const OptionTextRow &row : optionTextRows) {
        if (std::strcmp(row.name, name) == 0)
            return {translated(row.caption), translated(row.unit), translated(row.tip), QString::fromLatin1(row.sample)};
    }
    throw VelliskError(QStringLiteral("no texts for the option '%1'").arg(QLatin1String(name)));
}
