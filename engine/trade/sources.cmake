# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TradeKinds.cpp ${CMAKE_CURRENT_LIST_DIR}/TradeKinds.h
)
