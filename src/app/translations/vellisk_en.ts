<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BackgroundLoad</name>
    <message>
        <source>载入 %1 / %2</source>
        <translation>Loading %1 / %2</translation>
    </message>
</context>
<context>
    <name>ColumnDialog</name>
    <message>
        <source>选择数据列</source>
        <translation>Choose the columns</translation>
    </message>
    <message>
        <source>%1 的表头中有些列未能识别。请指定粒子、步（或时间）和坐标所在的列：</source>
        <translation>Some columns of %1 were not recognised from its header. Choose the columns of the particle, the step (or time) and the coordinates:</translation>
    </message>
    <message>
        <source>粒子</source>
        <translation>Particle</translation>
    </message>
    <message>
        <source>步</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>x</source>
        <translation>x</translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>z</source>
        <translation>z</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>EntryIntake</name>
    <message>
        <source>载入 %1</source>
        <translation>Loading %1</translation>
    </message>
    <message>
        <source>载入 %1 %2%</source>
        <translation>Loading %1 %2%</translation>
    </message>
</context>
<context>
    <name>FileListView</name>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
</context>
<context>
    <name>FilmExport</name>
    <message>
        <source>导出视频</source>
        <translation>Export film</translation>
    </message>
    <message>
        <source>把“全绘”要画的动画存成视频（MP4、WebM 或 GIF）</source>
        <translation>Save what “All” would draw as a film (MP4, WebM or GIF)</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在导出视频 %1</source>
        <translation>Exporting the film %1</translation>
    </message>
    <message>
        <source>正在导出 %1</source>
        <translation>Exporting %1</translation>
    </message>
    <message>
        <source>已取消导出视频</source>
        <translation>Film export cancelled</translation>
    </message>
    <message>
        <source>，还要约 %1 秒</source>
        <translation>, about %1 s left</translation>
    </message>
    <message>
        <source>已完成 %1 / %2 帧%3</source>
        <translation>%1 of %2 frames done%3</translation>
    </message>
    <message>
        <source>导出视频失败</source>
        <translation>Film export failed</translation>
    </message>
    <message>
        <source>视频已存到 %1：%2 帧，%3 秒</source>
        <translation>Film saved to %1: %2 frames, %3 s</translation>
    </message>
</context>
<context>
    <name>FilmExportDialog</name>
    <message>
        <source>导出视频</source>
        <translation>Export film</translation>
    </message>
    <message>
        <source> 帧/秒</source>
        <translation> frames/s</translation>
    </message>
    <message>
        <source>每 </source>
        <translation>a frame every </translation>
    </message>
    <message>
        <source> 步一帧</source>
        <translation> steps</translation>
    </message>
    <message>
        <source>帧率</source>
        <translation>Frame rate</translation>
    </message>
    <message>
        <source>帧间隔</source>
        <translation>Frame interval</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>图的大小 × 放大</source>
        <translation>Picture size × scale</translation>
    </message>
    <message>
        <source>设计的 810 × 683</source>
        <translation>Designed 810 × 683</translation>
    </message>
    <message>
        <source>画幅</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>步</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>第 0 – %1 步，整个绘图</source>
        <translation>Steps 0 – %1, the whole drawing</translation>
    </message>
    <message>
        <source>第 0 – %1 步，到所显示的一步</source>
        <translation>Steps 0 – %1, up to the step shown</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>%1 帧，%2 秒</source>
        <translation>%1 frames, %2 s</translation>
    </message>
    <message>
        <source> 度</source>
        <translation> degrees</translation>
    </message>
    <message>
        <source>不转</source>
        <translation>none</translation>
    </message>
    <message>
        <source>转动</source>
        <translation>Orbit</translation>
    </message>
    <message>
        <source>随步</source>
        <translation>Growing</translation>
    </message>
</context>
<context>
    <name>NothingDrawnNotes</name>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>没有读到点：%1</source>
        <translation>No points read: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n 个点都在范围之外：数据的 %5 从 %1 到 %2，%6 从 %3 到 %4；试试“适合”</source>
        <translation>
            <numerusform>The %n point lies outside the range: the data&apos;s %5 runs from %1 to %2, %6 from %3 to %4; try Fit</numerusform>
            <numerusform>All %n points lie outside the range: the data&apos;s %5 runs from %1 to %2, %6 from %3 to %4; try Fit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>……还有 %n 个</source>
        <translation>
            <numerusform>… and %n more</numerusform>
            <numerusform>… and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n 个文件没有画出点</source>
        <translation>
            <numerusform>%n file drew nothing</numerusform>
            <numerusform>%n files drew nothing</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PictureProbe</name>
    <message>
        <source>局部图 %1 = %2  %3 = %4</source>
        <translation>Inset %1 = %2  %3 = %4</translation>
    </message>
    <message>
        <source>%1 = %2  %3 = %4</source>
        <translation>%1 = %2  %3 = %4</translation>
    </message>
    <message>
        <source>%1 步 %2 (%3)</source>
        <translation>%1 step %2 (%3)</translation>
    </message>
    <message>
        <source>%1 步 %2 点 %3 (%4)</source>
        <translation>%1 step %2 point %3 (%4)</translation>
    </message>
</context>
<context>
    <name>PlayerControls</name>
    <message>
        <source>第一步</source>
        <translation>First step</translation>
    </message>
    <message>
        <source>后退一步</source>
        <translation>Step back</translation>
    </message>
    <message>
        <source>播放/暂停</source>
        <translation>Play/pause</translation>
    </message>
    <message>
        <source>前进一步</source>
        <translation>Step forward</translation>
    </message>
    <message>
        <source>最后一步</source>
        <translation>Last step</translation>
    </message>
    <message>
        <source>时间轴：拖动可回放</source>
        <translation>Timeline: drag to replay</translation>
    </message>
    <message>
        <source>步 %1 / %2</source>
        <translation>Step %1 / %2</translation>
    </message>
    <message>
        <source>步 %1 / %2 · %3</source>
        <translation>Step %1 / %2 · %3</translation>
    </message>
</context>
<context>
    <name>SelectionGroup</name>
    <message>
        <source>取点参数</source>
        <translation>Point selection</translation>
    </message>
    <message>
        <source>平面</source>
        <translation>Planes</translation>
    </message>
    <message>
        <source>3-D</source>
        <translation>3-D</translation>
    </message>
</context>
<context>
    <name>OverlayGroup</name>
    <message>
        <source>标注</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a positive number of seconds</source>
        <translation>&apos;%1&apos; is not a positive number of seconds</translation>
    </message>
</context>
<context>
    <name>TrailColourGroup</name>
    <message>
        <source>尾迹与颜色</source>
        <translation>Trail and colour</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>说明</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>此程序为Vellisk说明：</source>
        <translation>About Vellisk:</translation>
    </message>
    <message>
        <source>1、用于对严格按照下列格式的文件做图，也就是xyz排为三列的</source>
        <translation>1. Plots files of strictly this form, x y z in three columns:</translation>
    </message>
    <message>
        <source>注意:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>临时只处理前801行，只能同时处理300个文件</source>
        <translation>Only the first 801 rows are read for now; 300 files at most</translation>
    </message>
    <message>
        <source>2、程序还存在缺陷，一切后果，盖不负责。</source>
        <translation>2. The program still has faults; no responsibility is taken.</translation>
    </message>
    <message>
        <source>Vellisk 开发组</source>
        <translation>The Vellisk team</translation>
    </message>
</context>
<context>
    <name>WindowsHost</name>
    <message>
        <source>图上没有色标的地方（局部图以外），没有画出</source>
        <translation>The colour bar has no room on the picture (beside the inset): left out</translation>
    </message>
    <message>
        <source>图上没有图例的地方（局部图以外），没有画出</source>
        <translation>The legend has no room on the picture (beside the inset): left out</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>选择正确的数据文件，否则也许要完完的！一切后果概不负责！</source>
        <translation>Choose proper data files, or it may all end badly! No responsibility is taken for the consequences!</translation>
    </message>
    <message>
        <source>双击直接添加绘图,按del可以直接删除选定的文件</source>
        <translation>Double-click a file to draw it; Del removes the selected files</translation>
    </message>
    <message>
        <source> X范围 </source>
        <translation> X </translation>
    </message>
    <message>
        <source> Y范围 </source>
        <translation> Y </translation>
    </message>
    <message>
        <source>球心</source>
        <translation>Ctr</translation>
    </message>
    <message>
        <source>速度</source>
        <translation>Spd</translation>
    </message>
    <message>
        <source>数字越大，产生的速度越快</source>
        <translation>The bigger the number, the faster the drawing</translation>
    </message>
    <message>
        <source>半径</source>
        <translation>Rad.</translation>
    </message>
    <message>
        <source>线间隔</source>
        <translation>Stride</translation>
    </message>
    <message>
        <source>连存   点间隔</source>
        <translation>Save every</translation>
    </message>
    <message>
        <source>附加名字参数</source>
        <translation>Extra part of the snapshot names</translation>
    </message>
    <message>
        <source>附加名字</source>
        <translation>Name tag</translation>
    </message>
    <message>
        <source>束流</source>
        <translation>Joint</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Def.</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>全绘</source>
        <translation>All</translation>
    </message>
    <message>
        <source>加绘</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>存图</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清图</source>
        <translation>Wipe</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>总在最前</source>
        <translation>On top</translation>
    </message>
    <message>
        <source>局部图</source>
        <translation>Inset</translation>
    </message>
    <message>
        <source>局部图参数</source>
        <translation>Inset settings</translation>
    </message>
    <message>
        <source>左上</source>
        <translation>Pos</translation>
    </message>
    <message>
        <source>边长</source>
        <translation>Side</translation>
    </message>
    <message>
        <source> X范围 </source>
        <comment>full words</comment>
        <translation>X range</translation>
    </message>
    <message>
        <source> Y范围 </source>
        <comment>full words</comment>
        <translation>Y range</translation>
    </message>
    <message>
        <source>球心</source>
        <comment>full words</comment>
        <translation>Sphere centre (x, y)</translation>
    </message>
    <message>
        <source>半径</source>
        <comment>full words</comment>
        <translation>Sphere radius</translation>
    </message>
    <message>
        <source>速度</source>
        <comment>full words</comment>
        <translation>Speed</translation>
    </message>
    <message>
        <source>线间隔</source>
        <comment>full words</comment>
        <translation>Beam: draw only every n-th listed file</translation>
    </message>
    <message>
        <source>连存   点间隔</source>
        <comment>full words</comment>
        <translation>Save a snapshot every n steps</translation>
    </message>
    <message>
        <source>附加名字</source>
        <comment>full words</comment>
        <translation>Extra name for the snapshots of a beam</translation>
    </message>
    <message>
        <source>束流</source>
        <comment>full words</comment>
        <translation>Beam: draw all listed files together, one point of each per step</translation>
    </message>
    <message>
        <source>默认</source>
        <comment>full words</comment>
        <translation>Defaults: restore the default values and lock them</translation>
    </message>
    <message>
        <source>删除</source>
        <comment>full words</comment>
        <translation>Delete the selected files from the list</translation>
    </message>
    <message>
        <source>清空</source>
        <comment>full words</comment>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>全绘</source>
        <comment>full words</comment>
        <translation>Draw all</translation>
    </message>
    <message>
        <source>加绘</source>
        <comment>full words</comment>
        <translation>Add drawing: draw the selected files on the picture</translation>
    </message>
    <message>
        <source>存图</source>
        <comment>full words</comment>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>清图</source>
        <comment>full words</comment>
        <translation>Clear picture</translation>
    </message>
    <message>
        <source>说明</source>
        <comment>full words</comment>
        <translation>Notes</translation>
    </message>
    <message>
        <source>总在最前</source>
        <comment>full words</comment>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>局部图</source>
        <comment>full words</comment>
        <translation>Show a magnified inset</translation>
    </message>
    <message>
        <source>左上</source>
        <comment>full words</comment>
        <translation>Top-left corner of the inset, in picture widths</translation>
    </message>
    <message>
        <source>边长</source>
        <comment>full words</comment>
        <translation>Side length of the inset, in picture widths</translation>
    </message>
    <message>
        <source>%1
此文件不存在。
要创建它吗？</source>
        <translation>%1
This file does not exist.
Do you want to create it?</translation>
    </message>
    <message>
        <source>扩展选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>扩展选项</source>
        <comment>full words</comment>
        <translation>Options: the point selection, trail and colour, and labels, beside the panel; drawings take them while they are open</translation>
    </message>
</context>
</TS>
