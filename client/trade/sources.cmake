# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PurchaseDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/PurchaseDocuments.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterTradeWindows.cpp ${CMAKE_CURRENT_LIST_DIR}/TradeWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/SalesDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/SalesDocuments.h
)
