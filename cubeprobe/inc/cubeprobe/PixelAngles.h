#pragma once

// A face of `faceSize` pixels a side spans the tangents -1 to 1. Columns and rows have the same angles.

/// The angle between the viewing axis and the centre of column `i`.
double CalcPixelCenterAngle(int i, int faceSize);

/// The angular size of column `i`: twice the angle from its centre to its edge nearer the viewing axis.
double CalcPixelDeltaAngle(int i, int faceSize);

void CreatePixelCenterAngleTable(double* table, int faceSize);
void CreatePixelDeltaAngleTable(double* table, int faceSize);
