# SPDX-License-Identifier: GPL-3.0-or-later
"""The raster's view type (sotrilka.RasterView), apart so that importing sotrilka needs no
numpy until a raster is asked for."""
import numpy as _np

from . import StaleRasterError


def _plain(value):
    if isinstance(value, RasterView):
        value._check()
        return value.view(_np.ndarray)
    if isinstance(value, (list, tuple)):
        return type(value)(_plain(v) for v in value)
    return value


class RasterView(_np.ndarray):
    """The live raster of a run: a read-only uint32 array (height, width), no copy.

    Each value is a pixel as 0x00BBGGRR (red in the low byte); food is 0x008000 and free
    ground 0xFFFFFF. The view shows the raster as it stands: after step(), a reset, a paint
    or a load of a picture of the same size it shows the new pixels. After a load of a
    picture of another size it no longer does: using it raises StaleRasterError (take
    run.raster again); its memory is kept while it lives, so that nothing ever reads
    freed memory. Arithmetic and numpy functions on it give plain arrays.
    """

    def __array_finalize__(self, obj):
        self._epoch = getattr(obj, "_epoch", None)

    def _check(self):
        epoch = self._epoch
        if epoch is not None and not epoch.valid:
            raise StaleRasterError(
                "this view shows a raster that a picture of another size replaced; "
                "take run.raster again.")

    def __array_ufunc__(self, ufunc, method, *inputs, **kwargs):
        inputs = _plain(inputs)
        if "out" in kwargs:
            kwargs["out"] = _plain(kwargs["out"])
        return getattr(ufunc, method)(*inputs, **kwargs)

    def __array_function__(self, func, types, args, kwargs):
        self._check()
        args = _plain(args)
        kwargs = {k: _plain(v) for k, v in kwargs.items()}
        return func(*args, **kwargs)

    # numpy turns an error of a comparison's ufunc into a warning and False: the
    # comparisons look first.
    def __eq__(self, other):
        self._check()
        return super().__eq__(other)

    def __ne__(self, other):
        self._check()
        return super().__ne__(other)

    def __lt__(self, other):
        self._check()
        return super().__lt__(other)

    def __le__(self, other):
        self._check()
        return super().__le__(other)

    def __gt__(self, other):
        self._check()
        return super().__gt__(other)

    def __ge__(self, other):
        self._check()
        return super().__ge__(other)

    __hash__ = None

    def __getitem__(self, key):
        self._check()
        return super().__getitem__(key)

    def __iter__(self):
        self._check()
        return super().__iter__()

    def __repr__(self):
        self._check()
        return repr(self.view(_np.ndarray)).replace("array(", "RasterView(", 1)

    def __str__(self):
        self._check()
        return str(self.view(_np.ndarray))

    def __array__(self, *args, **kwargs):
        self._check()
        return self.view(_np.ndarray).__array__(*args, **kwargs)

    def __reduce__(self):
        self._check()
        return self.view(_np.ndarray).copy().__reduce__()

    def copy(self, order="C"):
        """A plain copy of the pixels."""
        self._check()
        return self.view(_np.ndarray).copy(order)

    def astype(self, *args, **kwargs):
        self._check()
        return self.view(_np.ndarray).astype(*args, **kwargs)

    def tolist(self):
        self._check()
        return self.view(_np.ndarray).tolist()

    def tobytes(self, order="C"):
        self._check()
        return self.view(_np.ndarray).tobytes(order)

    def item(self, *args):
        self._check()
        return self.view(_np.ndarray).item(*args)


def view_of(run):
    """The run's raster as a RasterView."""
    array = run._raster_array()
    epoch = array.base
    view = array.view(RasterView)
    view._epoch = epoch
    return view
