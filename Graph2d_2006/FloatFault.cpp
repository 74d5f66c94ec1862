/*
 * Throws each kind of fault as a TFloatFault with its own message.
 */
#include "FloatFault.h"

void RaiseDivisionByZero() { throw TFloatFault("Floating point division by zero"); }
void RaiseInvalidOperation() { throw TFloatFault("Invalid floating point operation"); }
void RaiseOverflow() { throw TFloatFault("Floating point overflow"); }
