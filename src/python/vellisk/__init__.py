"""Vellisk's drawings from Python: the pictures, figures, films and snapshots
of ``vellisk --render``, of files or of the arrays and tables in memory.

Options are the command line's, by the same names with ``_`` for ``-``:
``trail=50, fade=True, color_by="speed", fit=True, size=(1920, 1080)``.
A bad option raises ValueError with the command line's message, a file that
cannot be read vellisk.Error.
"""

import os
import sys
import tempfile
import threading
import warnings

# The core loads its film encoder and readers as modules that bind to the
# core in this one: its names must be visible to them.
_flags = sys.getdlopenflags()
sys.setdlopenflags(_flags | os.RTLD_GLOBAL)
try:
    from . import _vellisk
finally:
    sys.setdlopenflags(_flags)

Error = _vellisk.Error

__all__ = ["Error", "picture", "save", "film", "snapshots", "check", "show", "Picture", "Film"]

# The name arrays are known by in messages and in the legend.
_ARRAY_NAME = "array"
# One drawing at a time: the core's readings and arrays held are the
# process's, and a drawing lets other Python threads run.
_one_run = threading.Lock()
# Set by each function itself, never by the caller.
_OWN_OPTIONS = {"render", "picture", "video", "snapshots", "lang"}
# How a tuple's parts are joined: sizes "WxH", an extent "X0,X1,Y0,Y1",
# anything else "A:B".
_JOINED_BY = {"size": "x", "picture-size": "x", "image-extent": ","}


def _option_pairs(options):
    """The (name, value) pairs of keyword options, as the command line's
    settings take them."""
    pairs = []
    for key, value in options.items():
        name = key.replace("_", "-")
        if name in _OWN_OPTIONS:
            raise ValueError(f"{key}: given by the function called, not as an option")
        if value is None or value is False:
            continue
        if value is True:
            value = ""
        elif isinstance(value, (tuple, list)):
            value = _JOINED_BY.get(name, ":").join(str(v) for v in value)
        pairs.append((name, str(value)))
    return pairs


class _Data:
    """The data as the command line's file names, with the arrays behind the
    names that stand for points in memory and the files made for tables."""

    def __init__(self, data, columns_given, folder=None):
        self.names = []
        self.arrays = {}
        self._folder = None
        self._table = None
        try:
            self._take(data, columns_given, folder)
        except BaseException:
            self.close()
            raise

    def _take(self, data, columns_given, folder):
        if isinstance(data, (str, os.PathLike)):
            self.names = [os.fspath(data)]
            return
        module = type(data).__module__
        if module.startswith("pandas") and hasattr(data, "to_csv"):
            # A long table, read as a table file is: its columns found by
            # the same names, columns= as --columns. Where its snapshots
            # go, beside it, when they are asked for.
            if folder is None:
                self._folder = tempfile.TemporaryDirectory(prefix="vellisk-")
                path = os.path.join(self._folder.name, "table.csv")
            else:
                handle, path = tempfile.mkstemp(prefix="table-", suffix=".csv", dir=folder)
                os.close(handle)
                self._table = path
            data.to_csv(path, index=False)
            self.names = [path]
            return
        import numpy as np
        if isinstance(data, (list, tuple)) and data and all(isinstance(d, (str, os.PathLike)) for d in data):
            self.names = [os.fspath(d) for d in data]
            return
        if isinstance(data, (list, tuple)):
            points = _ragged(data)
        else:
            points = _points(np.asarray(data))
        if columns_given:
            raise ValueError("columns: an array's columns are x, y and z; columns= names a table's")
        self.arrays = {_ARRAY_NAME: points}
        self.names = [_ARRAY_NAME]

    def close(self):
        if self._table is not None:
            os.remove(self._table)
            self._table = None
        if self._folder is not None:
            self._folder.cleanup()
            self._folder = None


def _points(array):
    """(particles, steps, 3) float32, the array itself where it is one."""
    import numpy as np
    if array.ndim != 3 or array.shape[2] not in (2, 3):
        raise ValueError(f"an array of points is (particles, steps, 2 or 3), not {array.shape}")
    if array.shape[2] == 2:
        out = np.zeros(array.shape[:2] + (3,), dtype=np.float32)
        out[:, :, :2] = array
        return out
    if array.dtype == np.float32 and array.strides[2] == 4 and array.strides[0] % 4 == 0 and array.strides[1] % 4 == 0:
        return array
    return np.ascontiguousarray(array, dtype=np.float32)


def _ragged(trajectories):
    """A list of (steps, 2 or 3) arrays as one, NaN after each one's end."""
    import numpy as np
    shaped = [np.asarray(t) for t in trajectories]
    if not shaped:
        raise ValueError("an empty list of trajectories")
    for t in shaped:
        if t.ndim != 2 or t.shape[1] not in (2, 3):
            raise ValueError(f"a trajectory of a list is (steps, 2 or 3), not {t.shape}")
    steps = max(t.shape[0] for t in shaped)
    out = np.full((len(shaped), steps, 3), np.nan, dtype=np.float32)
    for p, t in enumerate(shaped):
        out[p, : t.shape[0], : t.shape[1]] = t
        if t.shape[1] == 2:
            out[p, : t.shape[0], 2] = 0
    return out


def _is_bar(progress):
    return hasattr(progress, "update") and hasattr(progress, "total")


def _progress_callback(progress):
    """A callback (done, total) from a tqdm bar or from a callable."""
    if progress is None:
        return None
    if _is_bar(progress):
        seen = [0]

        def bar(done, total):
            if progress.total != total:
                progress.total = total
                progress.refresh()
            if done > seen[0]:
                progress.update(done - seen[0])
                seen[0] = done

        return bar
    return progress


def _run(data, own, options, progress=None, want_picture=False, folder=None):
    taken = _Data(data, "columns" in options, folder)
    try:
        pairs = _option_pairs(options) + own
        with _one_run:
            outcome = _vellisk.render(pairs, taken.names, taken.arrays, _progress_callback(progress), want_picture)
    finally:
        taken.close()
    # The frames the film holds last are told by no step: the bar ends full,
    # and shown so.
    if _is_bar(progress) and progress.total is not None:
        if progress.n < progress.total:
            progress.update(progress.total - progress.n)
        progress.refresh()
    for line in outcome.messages.splitlines():
        warnings.warn(line, stacklevel=3)
    return outcome


def picture(data, progress=None, **options):
    """The final picture, height × width × 3 uint8: the pixels
    ``vellisk --render … --picture x.png`` writes."""
    # The name only tells the run a raster picture is wanted; no file is made.
    return _run(data, [("picture", "picture.png")], options, progress, want_picture=True).picture


def save(data, path, progress=None, **options):
    """Writes the final picture: .png, .jpg, .bmp, or a figure .svg or .pdf."""
    _run(data, [("picture", os.fspath(path))], options, progress)
    return os.fspath(path)


def film(data, path, progress=None, **options):
    """Writes a film of the drawing (.mp4, .webm or .gif); returns a Film
    that a notebook shows as a video of the file."""
    _run(data, [("video", os.fspath(path))], options, progress)
    return Film(os.fspath(path))


def snapshots(data, folder, every=1, progress=None, **options):
    """Writes a JPEG snapshot every `every` steps. Arrays' and tables'
    snapshots go into `folder`; files' go beside the files, as the command
    line writes them."""
    os.makedirs(folder, exist_ok=True)
    here = os.getcwd()
    os.chdir(folder)
    try:
        _run(data, [("snapshots", str(every))], options, progress, folder=".")
    finally:
        os.chdir(here)
    return os.fspath(folder)


def check(path, points=False, **options):
    """What ``vellisk --check`` tells of a file, as a dict; points=True adds
    every point as read to its text, as --points does."""
    with _one_run:
        return _vellisk.check(os.fspath(path), _option_pairs(options), bool(points))


class Picture:
    """A picture a notebook shows (``_repr_png_``); ``.array`` holds its
    pixels, as picture() gives them."""

    def __init__(self, array):
        self.array = array

    def _repr_png_(self):
        return _vellisk.png(self.array)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self._repr_png_())


class Film:
    """A film file a notebook shows as an HTML5 video element referring to
    the file, never the film itself inside the notebook."""

    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path

    def __repr__(self):
        return f"vellisk.Film({self.path!r})"

    def _repr_html_(self):
        import html
        path = self.path
        try:
            relative = os.path.relpath(path)
            if not relative.startswith(".."):
                path = relative
        except ValueError:
            pass
        source = html.escape(path.replace(os.sep, "/"), quote=True)
        if path.lower().endswith(".gif"):
            return f'<img src="{source}">'
        return f'<video src="{source}" controls loop></video>'


def show(data, progress=None, **options):
    """The picture as a notebook displays it."""
    return Picture(picture(data, progress, **options))
