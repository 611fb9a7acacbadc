// Placeholder bodies until this topic is written. (stub)
#include "engine/calc_state.h"

namespace vexlo {

void CalcState::RunStop() {  }  // stub
bool CalcState::StartRun() { return false; }  // stub
void CalcState::RequestStop() {  }  // stub
bool CalcState::CallLabel(int /*labelKeyIndex*/) { return false; }  // stub
bool CalcState::Return() { return false; }  // stub
void CalcState::ExecuteLine() {  }  // stub
void CalcState::SingleStep() {  }  // stub
void CalcState::ExecuteStep() {  }  // stub
void CalcState::BackStepRun() {  }  // stub
void CalcState::Shutdown() {  }  // stub
void CalcState::SignalRunner() {  }  // stub
void CalcState::OwnerCommand(int /*command*/) {  }  // stub

}  // namespace vexlo
