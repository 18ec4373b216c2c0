/*
 * Holds one gamma for the whole process, loaded from the preference when it is first asked for and
 * replaceable at run time.
 */
#include "framework/graphics/XGamma.h"

#include <cmath>

#include "framework/core/XNumberText.h"
#include "framework/core/XPrefs.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr double kDefaultGamma = 1.4;

double g_gamma = 0.0;

// A gamma must be a positive finite number.
double ParseGamma(const XString& text) {
  try {
    double value = XStringToDouble(text, ' ');
    if (std::isfinite(value) && value > 0.0) return value;
  } catch (const XDomainException&) {
  }
  XTrace("XWarning", ">>> Illegal value for ResetGammaCorrection()\n");
  return kDefaultGamma;
}

}  // namespace

double GetGamma() {
  // Zero stands for not loaded. ParseGamma returns only positive values, so one reload is enough
  // until SetGamma stores 0 again.
  if (g_gamma == 0.0) ResetGammaCorrection();
  return g_gamma;
}

void ResetGammaCorrection() {
  XString text =
      XPrefs::GetAppPrefs().GetString(kGammaPrefSection, XString(kGammaPrefKey), XString(kGammaPrefDefault));
  g_gamma = ParseGamma(text);
}

void SetGamma(double gamma) {
  g_gamma = gamma;
}
