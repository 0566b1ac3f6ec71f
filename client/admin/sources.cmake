# Engine: services and what they share; no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OperatorService.cpp ${CMAKE_CURRENT_LIST_DIR}/OperatorService.h
)
