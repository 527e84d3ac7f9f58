/* The analysis functions and a control from C: the spectrum of a windowed sine, and a DVM made
 * through the module's class factory that shows the strongest harmonic.
 *
 *   fft_peak
 */
#include "analysis/korvex_analysis.h"
#include "core/registry/korvex_com.h"
#include "core/registry/korvex_server.h"

#include <math.h>
#include <stdio.h>

/* Finds the strongest harmonic of a generated sine, then writes that number into a DVM control
   through its dispatch interface and reads it back. The exit code is 0 only if both halves give
   12, so the program also serves as a check. */
#define N 256

/* Only zero passes: a positive success code such as 1 would be reported as a failure too. */
static int check(korvex_hresult hr, const char* what) {
    if (hr != 0) fprintf(stderr, "fft_peak: %s failed: 0x%08X\n", what, (unsigned)hr);
    return hr == 0;
}

int main(void) {
    float data[N];
    float best = 0.0f, magnitude = 0.0f;
    int harmonic, peak = 0;
    korvex_guid clsid = KORVEX_CLSID_DVM, iid_factory = KORVEX_IID_ICLASSFACTORY,
                iid_dispatch = KORVEX_IID_IDISPATCH;
    korvex_class_factory* factory = NULL;
    korvex_dispatch* dvm = NULL;
    korvex_variant value = {0}, shown = {0};
    int32_t dispid = 0;
    int ok = 1;

    /* 12 cycles across the block, a Hanning window, the packed real spectrum. */
    for (harmonic = 0; harmonic < N; ++harmonic)
        data[harmonic] = (float)sin(2.0 * 3.14159265358979 * 12.0 * harmonic / N);
    qmWindowData(N, DIGITAL_WINDOW_HANNING, data);
    qmRealFFT(N, 0, data);
    /* Skips harmonic 0, the constant part, and stops at 127, below N / 2. The magnitude is
       compared only after the call has reported success. */
    for (harmonic = 1; harmonic < N / 2; ++harmonic)
        if (qmRealFFTMag(N, harmonic, data, &magnitude) && magnitude > best) {
            best = magnitude;
            peak = harmonic;
        }
    printf("strongest harmonic: %d (amplitude %.3f)\n", peak, best);

    if (!check(DllGetClassObject(&clsid, &iid_factory, (void**)&factory), "DllGetClassObject"))
        return 1;
    /* The chain stops at the first failure, so dvm is not used unless it was created. */
    ok = check(factory->vtbl->CreateInstance(factory, NULL, &iid_dispatch, (void**)&dvm),
               "CreateInstance") &&
         check(dvm->vtbl->GetIDOfName(dvm, "Value", &dispid), "GetIDOfName");
    if (ok) {
        /* The tag must match the union member filled in on the next line. */
        value.vt = KORVEX_VT_R4;
        value.value.r4 = (float)peak;
        ok = check(dvm->vtbl->Invoke(dvm, dispid, KORVEX_DISPATCH_PROPERTYPUT, &value, 1, NULL, NULL),
                   "Value put") &&
             check(dvm->vtbl->Invoke(dvm, dispid, KORVEX_DISPATCH_PROPERTYGET, NULL, 0, &shown, NULL),
                   "Value get");
    }
    if (ok && shown.vt == KORVEX_VT_R4) printf("the DVM shows %.1f\n", shown.value.r4);
    /* Still NULL if creation failed; the factory was obtained by this point and needs no test. */
    if (dvm) dvm->vtbl->Release(dvm);
    factory->vtbl->Release(factory);
    /* Exact comparison works because 12 is exactly representable as a float. */
    return ok && peak == 12 && shown.vt == KORVEX_VT_R4 && shown.value.r4 == 12.0f ? 0 : 1;
}
