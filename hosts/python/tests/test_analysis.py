# The analysis functions on numpy arrays.
import numpy as np
import pytest

from korvex import analysis


def test_real_fft_in_place_matches_numpy_and_inverts():
    rng = np.random.default_rng(1)
    x = rng.standard_normal(64).astype(np.float32)
    data = x.copy()
    analysis.qmRealFFT(data)
    reference = np.conj(np.fft.rfft(x.astype(np.float64)))  # positive exponent
    assert data[0] == pytest.approx(reference[0].real, abs=1e-3)
    assert data[1] == pytest.approx(reference[32].real, abs=1e-3)
    np.testing.assert_allclose(data[2::2], reference[1:32].real, atol=1e-3)
    np.testing.assert_allclose(data[3::2], reference[1:32].imag, atol=1e-3)
    analysis.qmRealFFT(data, inverse=True)
    np.testing.assert_allclose(data, x, atol=1e-4)


def test_complex_fft_takes_complex64_in_place():
    z = (np.arange(8) + 1j * np.arange(8)[::-1]).astype(np.complex64)
    data = z.copy()
    analysis.qmComplexFFT(data)
    np.testing.assert_allclose(data, np.fft.ifft(z) * 8, atol=1e-3)


def test_in_place_needs_a_writable_float32_array():
    with pytest.raises(TypeError, match="in place"):
        analysis.qmRealFFT(np.zeros(8))  # float64
    with pytest.raises(TypeError):
        analysis.qmShellSort([3.0, 1.0])
    ro = np.zeros(8, np.float32)
    ro.flags.writeable = False
    with pytest.raises(TypeError):
        analysis.qmWindowData(ro, analysis.DIGITAL_WINDOW_HANNING)


def test_statistics_sort_and_matrices():
    v = np.array([4, 1, 3, 2], np.float32)
    mean, var, sd, ad = analysis.qmStatistics(v)
    assert (mean, var) == pytest.approx((2.5, np.var(v, ddof=1)))
    analysis.qmShellSort(v)
    assert v.tolist() == [1, 2, 3, 4]

    m = np.array([[4, 7], [2, 6]], np.float32)
    ok, det = analysis.qmMatrixInvert(m)
    assert ok and det == pytest.approx(10)
    np.testing.assert_allclose(m, np.linalg.inv([[4, 7], [2, 6]]), atol=1e-6)

    t = np.arange(6, dtype=np.float32).reshape(2, 3)
    assert analysis.qmMatrixTranspose(t)
    assert t.shape == (3, 2)
    np.testing.assert_array_equal(t, np.arange(6).reshape(2, 3).T)

    a = np.ones((2, 3), np.float32)
    b = np.ones((3, 2), np.float32)
    ok, product = analysis.qmMatrixMultiply(a, b)
    assert ok and product.tolist() == [[3, 3], [3, 3]]


def test_counts_are_checked_against_the_arrays():
    with pytest.raises(ValueError):
        analysis.qmInterpolate([1, 2, 3], [1, 2], 1.5)
    with pytest.raises(ValueError):
        analysis.qmIntegrate(np.ones(4, np.float32), 0, 9)
    with pytest.raises(ValueError):
        analysis.qmDifferentiate(np.ones(4, np.float32), 4)
    with pytest.raises(ValueError):
        analysis.qmMatrixAddSum(np.ones((2, 2), np.float32), np.ones((3, 3), np.float32))
    assert analysis.qmIntegrate([1, 1, 1], 0) == pytest.approx(2.0)
    ok, fit = analysis.qmCurveFit([0, 1, 2, 3], [1, 3, 5, 7], 1)
    assert ok
    np.testing.assert_allclose(fit, [1, 2], atol=1e-4)


@pytest.mark.parametrize("call, message", [
    (lambda: analysis.qmRealFFT(np.zeros(12, np.float32)), "power of two"),
    (lambda: analysis.qmRealFFT(np.zeros(1, np.float32)), "at least 2"),
    (lambda: analysis.qmComplexFFT(np.zeros(6, np.complex64)), "power of two"),
    (lambda: analysis.qmRealPowerSpectrum(np.zeros(0, np.float32)), "at least 2"),
    (lambda: analysis.qmRealFFTMag(np.zeros(6, np.float32), 1), "power of two"),
    (lambda: analysis.qmConvolution(np.zeros(6, np.float32), np.ones(3, np.float32)),
     "power of two"),
    (lambda: analysis.qmConvolution(np.zeros(8, np.float32), np.ones(2, np.float32)), "odd"),
    (lambda: analysis.qmCorrelation(np.zeros(10, np.float32), np.zeros(10, np.float32)),
     "power of two"),
    (lambda: analysis.qmWindowData(np.zeros(1, np.float32), 3), "at least 2"),
    (lambda: analysis.qmWindowData(np.zeros(8, np.float32), 7), "DIGITAL_WINDOW"),
])
def test_unsupported_lengths_are_value_errors(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_a_refused_length_leaves_the_data_alone():
    data = np.arange(12, dtype=np.float32)
    with pytest.raises(ValueError):
        analysis.qmRealFFT(data)
    assert np.array_equal(data, np.arange(12, dtype=np.float32))
    # Two complex points sum and differ; one complex point is its own transform.
    two = np.array([1, 1], np.complex64)
    analysis.qmComplexFFT(two)
    assert np.allclose(two, [2, 0])
    one = np.array([3 + 1j], np.complex64)
    analysis.qmComplexFFT(one)
    assert one[0] == 3 + 1j
