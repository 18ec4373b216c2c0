#pragma once
// Compares doubles relative to their size: with m the larger magnitude, true
// when |a - b| / m is within the tolerance, or else when m / scale is (both
// are then small next to the scale).

bool XNearlyEqual(double a, double b, double tolerance, double scale);
