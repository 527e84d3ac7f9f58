# Type stubs of korvex.analysis: the analysis functions on numpy arrays. Functions that work
# in place take a writable C-contiguous float32 array (complex64 too for qmComplexFFT); the
# transforms need a power-of-two length and raise ValueError for another.
from typing import Any, TypeAlias

import numpy as np
import numpy.typing as npt

Floats: TypeAlias = npt.NDArray[np.float32]
ArrayLike: TypeAlias = npt.ArrayLike

COMPLEX_ADD: int
COMPLEX_SUBTRACT: int
COMPLEX_MULTIPLY: int
COMPLEX_DIVISION: int
COMPLEX_POLAR: int
DIGITAL_WINDOW_RECTANGLE: int
DIGITAL_WINDOW_PARZEN: int
DIGITAL_WINDOW_BARTLETT: int
DIGITAL_WINDOW_HANNING: int
DIGITAL_WINDOW_WELCH: int
DIGITAL_WINDOW_HAMMING: int
DIGITAL_WINDOW_BLACKMAN: int
MATRIX_MULTIPLY_POSITIVE: int
MATRIX_MULTIPLY_NEGATIVE: int
MATRIX_MULTIPLY_RESULT_PLUS: int
MATRIX_MULTIPLY_RESULT_MINUS: int

def qmShellSort(values: Floats) -> None:
    """Sorts the float32 array ascending, in place."""
def qmStatistics(values: ArrayLike) -> tuple[float, float, float, float]:
    """(mean, sample variance, standard deviation, average absolute deviation)."""
def qmInterpolate(x: ArrayLike, y: ArrayLike, at: float) -> tuple[bool, float, float]:
    """Neville interpolation at `at`: (ok, value, error estimate)."""
def qmMatrixInvert(matrix: Floats) -> tuple[bool, float]:
    """Inverts the square matrix in place: (ok, determinant)."""
def qmMatrixTranspose(matrix: Floats) -> bool:
    """Transposes the matrix in place; its shape becomes (columns, rows)."""
def qmMatrixAddSum(a: Floats, b: ArrayLike, subtract: bool = ...) -> bool:
    """A += B (A -= B), in place."""
def qmMatrixMultiply(a: ArrayLike, b: ArrayLike, product_type: int = ...,
                     result: Floats | None = ...) -> tuple[bool, Floats]:
    """(ok, result) of +-A*B (MATRIX_MULTIPLY); a given result is set or accumulated."""
def qmCurveFit(x: ArrayLike, y: ArrayLike, order: int) -> tuple[bool, Floats]:
    """Least-squares polynomial: (ok, coefficients); coefficient k multiplies x**k."""
def qmComplexOp(c1: ArrayLike, c2: ArrayLike, op: int) -> Floats:
    """Element-wise complex operation (COMPLEX_OP): the interleaved float32 result."""
def qmIntegrate(values: ArrayLike, start: int = ..., end: int | None = ...,
                initial: float = ...) -> float:
    """Simpson's rule from start to end (the last value), plus initial."""
def qmDifferentiate(values: ArrayLike, index: int) -> float:
    """7-point first derivative at index."""
def qmComplexFFT(data: Floats | npt.NDArray[np.complex64], inverse: bool = ...) -> None:
    """Complex FFT in place."""
def qmRealFFT(data: Floats, inverse: bool = ...) -> None:
    """Real FFT in place, to or from the packed real spectrum."""
def qmRealFFTMag(spectrum: ArrayLike, harmonic: int) -> tuple[bool, float]:
    """(ok, amplitude) of a harmonic of a packed real spectrum."""
def qmWindowData(data: Floats, window_type: int) -> None:
    """Multiplies by a DIGITAL_WINDOW, in place."""
def qmRealPowerSpectrum(data: Floats) -> None:
    """Periodogram in place (elements 0 .. n/2)."""
def qmConvolution(data: ArrayLike, response: ArrayLike, deconvolve: bool = ...,
                  out: Floats | None = ...) -> tuple[bool, Floats]:
    """Circular convolution (deconvolution): (ok, out)."""
def qmCorrelation(data1: ArrayLike, data2: ArrayLike, out: Floats | None = ...) -> tuple[bool, Floats]:
    """Circular correlation: (ok, out)."""
def __getattr__(name: str) -> Any: ...
